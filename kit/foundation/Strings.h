#pragma once
// Localized string tables: resources/strings/<language>.strings, one "key" = "value";
// per line (C-style escapes \" \\ \n \t \uXXXX, // and /* */ comments). A key missing
// in the current language falls back to English, then to the key itself.
//
// The language comes from LC_ALL, LC_MESSAGES or LANG, the first one set
// (de_DE.UTF-8 -> "de"; "C" and "POSIX" mean English).
//
// Format strings take one argument at their first %d, %i, %@ or %s (also %ld, %lld);
// the argument is substituted as text, never interpreted as a format, and "%%" reads
// as "%". For an integer argument of exactly 1, an entry "<key>.one" of the same
// language is used when present ("%d minute" beside "%d minutes").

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
  /// The language code the environment asks for ("en" when unset, "C" or "POSIX").
  static std::string environmentLanguage();

  /// Parses one .strings file's text into a key-to-value table.
  static std::map<std::string, std::string, std::less<>> parse(std::string_view text);
  /// Fills the first placeholder of `format` with `argument`.
  static std::string substitute(std::string_view format, std::string_view argument);

 private:
  const std::string* find(std::string_view key) const;
  const std::string* findForCount(std::string_view key, std::int64_t count) const;

  std::string language_ = "en";
  std::map<std::string, std::string, std::less<>> current_;
  std::map<std::string, std::string, std::less<>> english_;
  bool loaded_ = false;
};

/// Shorthand for Strings::main().localized(key).
std::string L(std::string_view key);

}  // namespace kit
