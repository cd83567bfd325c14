#pragma once
// The app's URL command, zquibo3://anything?schedule=N: read the delay N (whole seconds)
// out of a URL the way the app has always read it. Parsing only; presenting the call is
// the app delegate's work.
//
// The rules, in order: the scheme must be exactly "zquibo3"; the text after the last
// "?" (the whole URL when there is none) is split at every "="; its first part must be
// exactly "schedule"; its last part must be a decimal integer (one optional sign, digits,
// nothing else) that fits an int. Anything else is no command.
//
// A call may also name a preset to apply first: "&preset=NAME" ending the query
// (zquibo3://call?schedule=10&preset=Boss%20calling). It is taken off before the rules
// above read the delay, and NAME is percent-encoded UTF-8.

#include <optional>
#include <string>
#include <string_view>

class QBURLCommand {
 public:
  static constexpr std::string_view kScheme = "zquibo3";
  static constexpr std::string_view kScheduleCommand = "schedule";
  static constexpr std::string_view kPresetParameter = "&preset=";

  /// The delay a schedule URL asks for, or nothing when the URL is no command.
  static std::optional<int> scheduleDelay(std::string_view url);
  /// The scheme: the letters, digits, "+", "-" and "." before the first ":", starting
  /// with a letter; nothing when the text has none.
  static std::optional<std::string_view> scheme(std::string_view url);
  /// The NAME of a "&preset=NAME" ending the URL's query, still percent-encoded (printable
  /// ASCII, as every URL the app takes); nothing when the URL names no preset.
  static std::optional<std::string_view> presetParameter(std::string_view url);
  /// A preset parameter decoded: nothing when it is empty, holds a raw "&", "=", "?" or
  /// "#", a "%" without two hex digits, or decodes to something other than UTF-8 text
  /// without control characters.
  static std::optional<std::string> decodePresetName(std::string_view encoded);
  /// A whole decimal integer with an optional sign that fits an int; nothing otherwise.
  static std::optional<int> parseInteger(std::string_view text);

  /// Why `line` cannot be handed to the app as a URL (another scheme, a character that
  /// is not printable ASCII); nothing when it can.
  static std::optional<std::string> checkURLLine(std::string_view line);
};
