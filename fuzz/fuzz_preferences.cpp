// The preferences file as found on disk: whatever it holds, the store reads it (or moves
// it aside), answers every getter and writes its next change.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "fuzz/QuietConsole.h"
#include "kit/foundation/Preferences.h"

namespace {

// Every change is synced to disk; on tmpfs that costs nothing, so runs go a hundred times
// faster there.
std::filesystem::path scratchFolder() {
  std::error_code ignored;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::filesystem::path folder = base / ("quibo-fuzz-preferences-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QuietConsole quiet;
  static const std::filesystem::path folder = scratchFolder();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  const auto file = folder / "preferences.json";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  kit::Preferences preferences(file);
  const auto values = preferences.snapshot();
  for (const auto& [key, value] : values.items()) {
    preferences.string(key);
    preferences.boolean(key);
    preferences.integer(key);
  }
  preferences.setInteger("fuzz.counter", static_cast<std::int64_t>(size));
  preferences.remove("fuzz.counter");

  // What was written must read back as a JSON object holding every key that was read.
  kit::Preferences reread(file);
  if (!reread.synchronize()) __builtin_trap();
  if (reread.snapshot().size() != preferences.snapshot().size()) __builtin_trap();
  return 0;
}
