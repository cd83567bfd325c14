// A string table (resources/strings/*.strings) and the format strings it holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/QuietConsole.h"
#include "kit/foundation/Strings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QuietConsole quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Each parsed value is substituted once with its own key and once with a short digit string as
  // the second argument.
  for (const auto& [key, value] : kit::Strings::parse(text)) {
    kit::Strings::substitute(value, key);
    kit::Strings::substitute(value, "12");
  }
  // The whole input also goes through substitute without being parsed.
  kit::Strings::substitute(text, "argument");
  return 0;
}
