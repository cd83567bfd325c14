#include "shell/QBURLCommand.h"

#include <charconv>
#include <limits>

#include "kit/foundation/PercentEncoding.h"

namespace {

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

// True when `text` is well-formed UTF-8: no stray continuation byte, no cut or overlong
// sequence, no surrogate, nothing above U+10FFFF.
bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Lead bytes C0 and C1 could only start overlong two-byte forms, and F5 and above would go
    // past U+10FFFF, so all of these count as invalid.
    const std::size_t length = lead < 0x80                    ? 1
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    const auto second = length > 1 ? static_cast<unsigned char>(text[i + 1]) : 0;
    // Second-byte limits: after E0 below A0, or after F0 below 90, the form is overlong; after ED
    // above 9F it is a surrogate; after F4 above 8F it is above U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
      return false;
    }
    i += length;
  }
  return true;
}

std::string_view queryOf(std::string_view url) {
  // Uses the last "?", so "a?b?c" yields "c"; with no "?", the whole URL is the query.
  const auto lastQuestionMark = url.rfind('?');
  return lastQuestionMark == std::string_view::npos ? url : url.substr(lastQuestionMark + 1);
}

}  // namespace

std::optional<int> QBURLCommand::scheduleDelay(std::string_view url) {
  if (scheme(url) != kScheme) return std::nullopt;
  std::string_view query = queryOf(url);
  // The preset is not part of the delay's rules.
  if (const auto preset = query.rfind(kPresetParameter); preset != std::string_view::npos) {
    query = query.substr(0, preset);
  }
  // With no "=" at all, the whole query must be "schedule"; the value is then "schedule" itself,
  // which `parseInteger` rejects.
  if (query.substr(0, query.find('=')) != kScheduleCommand) return std::nullopt;
  // The last part after splitting at every "=": the text after the last one.
  const auto lastEquals = query.rfind('=');
  const std::string_view value =
      lastEquals == std::string_view::npos ? query : query.substr(lastEquals + 1);
  if (value.empty()) return std::nullopt;
  return parseInteger(value);
}

std::optional<std::string_view> QBURLCommand::presetParameter(std::string_view url) {
  const std::string_view query = queryOf(url);
  const auto preset = query.rfind(kPresetParameter);
  if (preset == std::string_view::npos) return std::nullopt;
  // Everything after "&preset=" up to the end of the query; "&preset=" with nothing after it gives
  // an empty view, not nothing.
  return query.substr(preset + kPresetParameter.size());
}

std::optional<std::string> QBURLCommand::decodePresetName(std::string_view encoded) {
  // Raw delimiters are checked before decoding, so an encoded "%26" may still decode to "&".
  if (encoded.empty() || encoded.find_first_of("&=?#") != std::string_view::npos) {
    return std::nullopt;
  }
  auto name = kit::url::percentDecode(encoded);
  if (!name || !isUtf8(*name)) return std::nullopt;
  for (const char c : *name) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above pass here, because multi-byte UTF-8 was already checked; only C0
    // controls and DEL are refused.
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
  }
  return name;
}

std::optional<std::string_view> QBURLCommand::scheme(std::string_view url) {
  const auto colon = url.find(':');
  // Nothing is returned when there is no colon, when the colon comes first, or when the first
  // character is not a letter. The later comparison with `kScheme` is case-sensitive.
  if (colon == std::string_view::npos || colon == 0 || !isAsciiLetter(url[0])) return std::nullopt;
  const std::string_view name = url.substr(0, colon);
  for (char c : name) {
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') {
      return std::nullopt;
    }
  }
  return name;
}

std::optional<int> QBURLCommand::parseInteger(std::string_view text) {
  // Only one sign is taken off, so "--5" and a lone "+" both fail the digit check that follows.
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  // Only digits may follow the one sign (from_chars would take a second minus).
  if (text.empty() || !isAsciiDigit(text.front())) return std::nullopt;
  long long magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // A magnitude too large for `long long` sets an error, and trailing text such as "10s" leaves
  // `end` short; both give nothing.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const long long value = negative ? -magnitude : magnitude;
  // "-2147483648" fits and is accepted, while "2147483648" is out of range.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<std::string> QBURLCommand::checkURLLine(std::string_view line) {
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    // Tabs, newlines and every byte of 0x80 or above are refused, including UTF-8 text.
    if (byte < 0x20 || byte > 0x7E) return "the URL holds a character that is not printable ASCII";
  }
  if (scheme(line) != kScheme) {
    return "not a " + std::string(kScheme) + " URL";
  }
  return std::nullopt;
}
