// vCard text as the contact picker reads it from the address book folders; every field
// of every card must come out as clean UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/QuietConsole.h"
#include "kit/services/VCardParser.h"

namespace {

void requireCleanUtf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (length == 0 || c > 0xF4 || i + length > text.size()) std::abort();
    if (c < 0x20 && c != '\t' && c != '\n') std::abort();
    i += length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QuietConsole quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const auto& contact : kit::VCardParser::parse(text, "fuzz")) {
    requireCleanUtf8(contact.givenName);
    requireCleanUtf8(contact.familyName);
    requireCleanUtf8(contact.fullName);
    for (const auto& phone : contact.phoneNumbers) {
      requireCleanUtf8(phone.value);
      if (phone.label) requireCleanUtf8(*phone.label);
    }
  }
  return 0;
}
