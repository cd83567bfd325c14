// A sound the user picks (ringtone, voice message): FFmpeg opens any bytes or says why
// not, and an opened sound decodes to its end without a fault.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/QuietConsole.h"
#include "kit/media/AudioDecoder.h"

using kit::media::AudioDecoder;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QuietConsole quiet;
  if (size == 0) return 0;
  // The first byte picks the file type the name would suggest, as the app passes it.
  static const char* const kHints[] = {nullptr, "m4a", "mp3", "wav", "ogg", "flac", "caf", "aac"};
  const char* hint = kHints[data[0] % (sizeof kHints / sizeof kHints[0])];
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  auto opened = AudioDecoder::openData(std::move(bytes),
                                       hint ? std::optional<std::string>(hint) : std::nullopt);
  auto* decoder = std::get_if<std::unique_ptr<AudioDecoder>>(&opened);
  if (!decoder) return 0;
  (*decoder)->start();
  std::vector<float> buffer(2 * 4096);
  // A few seconds at most: a tiny file may claim an hour of silence.
  for (int chunk = 0; chunk < 64; ++chunk) {
    if ((*decoder)->read(buffer, AudioDecoder::Wait::forData) < buffer.size() / 2) break;
  }
  return 0;
}
