#pragma once
// Localized string tables: resources/strings/<language>.strings, one "key" = "value";
// per line (C-style escapes \" \\ \n, // and /* */ comments). The language comes from
// LANG (de_DE.UTF-8 -> "de"); a key missing there falls back to English, then to the
// key itself. Format strings take one argument at their first %d, %i, %@ or %s; the
// argument is substituted as text, never interpreted as a format.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kit {

class Strings {
 public:
  /// The app's tables (loaded on first use from the main bundle, language from LANG).
  static Strings& main();
  /// Reloads the tables for `language` (tests; "" means from LANG).
  void load(const std::string& language = "");

  /// The text for `key` in the current language, else English, else the key.
  std::string localized(std::string_view key) const;
  /// The text for `key` with its placeholder filled with an integer.
  std::string format(std::string_view key, std::int64_t value) const;
  /// The text for `key` with its placeholder filled with a string.
  std::string format(std::string_view key, std::string_view value) const;
  /// The language in use ("en").
  const std::string& language() const { return language_; }

  /// Parses one .strings file's text into a key-to-value table.
  static std::map<std::string, std::string, std::less<>> parse(std::string_view text);
  /// Fills the first placeholder of `format` with `argument`.
  static std::string substitute(std::string_view format, std::string_view argument);

 private:
  std::string language_ = "en";
  std::map<std::string, std::string, std::less<>> current_;
  std::map<std::string, std::string, std::less<>> english_;
  bool loaded_ = false;
};

/// Shorthand for Strings::main().localized(key).
std::string L(std::string_view key);

}  // namespace kit
