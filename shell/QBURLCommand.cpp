#include "shell/QBURLCommand.h"

#include <charconv>
#include <limits>

namespace {

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<int> QBURLCommand::scheduleDelay(std::string_view url) {
  if (scheme(url) != kScheme) return std::nullopt;
  const auto lastQuestionMark = url.rfind('?');
  const std::string_view query =
      lastQuestionMark == std::string_view::npos ? url : url.substr(lastQuestionMark + 1);
  if (query.substr(0, query.find('=')) != kScheduleCommand) return std::nullopt;
  // The last part after splitting at every "=": the text after the last one.
  const auto lastEquals = query.rfind('=');
  const std::string_view value =
      lastEquals == std::string_view::npos ? query : query.substr(lastEquals + 1);
  if (value.empty()) return std::nullopt;
  return parseInteger(value);
}

std::optional<std::string_view> QBURLCommand::scheme(std::string_view url) {
  const auto colon = url.find(':');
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
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  // Only digits may follow the one sign (from_chars would take a second minus).
  if (text.empty() || !isAsciiDigit(text.front())) return std::nullopt;
  long long magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const long long value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<std::string> QBURLCommand::checkURLLine(std::string_view line) {
  for (char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) return "the URL holds a character that is not printable ASCII";
  }
  if (scheme(line) != kScheme) {
    return "not a " + std::string(kScheme) + " URL";
  }
  return std::nullopt;
}
