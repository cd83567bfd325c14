/*
 * Loads localized UI strings from .strings resource files and looks them up by key. Strings::load
 * takes a language from its argument or the locale environment variables, always reads the English
 * table and, for any other language, that language's table too. Lookups try the chosen language
 * first, then English, then fall back to the key itself. The Cursor parser turns `"key" =
 * "value";` text into a map, logging and skipping malformed entries. format() fills the first
 * placeholder of the found text with one argument.
 */
#include "kit/foundation/Strings.h"

#include <cctype>
#include <cstdlib>
#include <optional>
#include <tuple>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"

namespace kit {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

// Reads a .strings text from front to back; every step stops at the first thing it
// does not understand, so one bad entry costs only its own line.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool atEnd() const { return position_ >= text_.size(); }
  int line() const { return line_; }

  /// Skips blanks, line breaks and both kinds of comments; false on an open /* comment.
  bool skipSpaceAndComments() {
    // A "//" comment stops at the line break without consuming it; the next pass skips it as a
    // blank, which keeps line_ counting right.
    while (!atEnd()) {
      if (std::isspace(static_cast<unsigned char>(peek()))) {
        advance();
      } else if (startsWith("//")) {
        while (!atEnd() && peek() != '\n') advance();
      } else if (startsWith("/*")) {
        const std::size_t close = text_.find("*/", position_ + 2);
        if (close == std::string_view::npos) return false;
        while (position_ < close + 2) advance();
      } else {
        break;
      }
    }
    return true;
  }

  /// Consumes `c` if it comes next.
  bool accept(char c) {
    if (atEnd() || peek() != c) return false;
    advance();
    return true;
  }

  /// Reads a double-quoted string with its escapes.
  std::optional<std::string> quoted() {
    if (!accept('"')) return std::nullopt;
    std::string result;
    while (!atEnd() && peek() != '"') {
      // A line break inside quotes fails the entry, so an unclosed quote costs one line instead of
      // swallowing the rest of the file.
      if (peek() == '\n') return std::nullopt;
      if (accept('\\')) {
        if (!escape(result)) return std::nullopt;
      } else {
        result.push_back(peek());
        advance();
      }
    }
    if (!accept('"')) return std::nullopt;
    return result;
  }

  /// Where the cursor stands, to come back to with rewind().
  std::pair<std::size_t, int> mark() const { return {position_, line_}; }
  /// Returns to a mark.
  void rewind(std::pair<std::size_t, int> mark) { std::tie(position_, line_) = mark; }

  /// Moves to the start of the next line (recovery after a malformed entry).
  void skipLine() {
    while (!atEnd() && peek() != '\n') advance();
    if (!atEnd()) advance();
  }

 private:
  char peek() const { return text_[position_]; }
  bool startsWith(std::string_view prefix) const {
    return text_.substr(position_).starts_with(prefix);
  }
  void advance() {
    if (text_[position_] == '\n') ++line_;
    ++position_;
  }

  // Called just after the backslash has been consumed; a backslash at the very end of the text
  // fails the string.
  bool escape(std::string& out) {
    if (atEnd()) return false;
    const char c = peek();
    advance();
    switch (c) {
      case 'n':
        out.push_back('\n');
        return true;
      case 't':
        out.push_back('\t');
        return true;
      case 'r':
        out.push_back('\r');
        return true;
      case 'u':
      case 'U':
        return unicodeEscape(out);
      // Unknown escapes keep their character and drop the backslash: \q gives q.
      default:
        out.push_back(c);
        return true;  // \" \\ \' and anything else stand for themselves
    }
  }

  std::optional<char32_t> hexQuad() {
    // Four hex digits must remain before any are read, so peek() never reads past the end.
    if (text_.size() - position_ < 4) return std::nullopt;
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = peek();
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
      value = value * 16 + static_cast<char32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                     ? c - '0'
                                                     : std::tolower(c) - 'a' + 10);
      advance();
    }
    return value;
  }

  // \uXXXX, with a surrogate pair \uD83D\uDE00 read as one character.
  bool unicodeEscape(std::string& out) {
    auto unit = hexQuad();
    if (!unit) return false;
    char32_t code = *unit;
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (!startsWith("\\u") && !startsWith("\\U")) return false;
      advance();
      advance();
      auto low = hexQuad();
      if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
    } else if (code >= 0xDC00 && code <= 0xDFFF) {
      return false;
    }
    appendUtf8(out, code);
    return true;
  }

  // Standard UTF-8 encoding by range. Worked: U+00E9 falls under 0x800 and gives 0xC0|3 = 0xC3,
  // then 0x80|0x29 = 0xA9.
  static void appendUtf8(std::string& out, char32_t code) {
    auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
    if (code < 0x80) {
      byte(code);
    } else if (code < 0x800) {
      byte(0xC0 | (code >> 6));
      byte(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      byte(0xE0 | (code >> 12));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    } else {
      byte(0xF0 | (code >> 18));
      byte(0x80 | ((code >> 12) & 0x3F));
      byte(0x80 | ((code >> 6) & 0x3F));
      byte(0x80 | (code & 0x3F));
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
  int line_ = 1;
};

// One `"key" = "value";` entry at the cursor.
std::optional<std::pair<std::string, std::string>> readEntry(Cursor& cursor) {
  // Blanks and comments are allowed around "=" and before ";", but not before the key; parse()
  // skips those before calling.
  auto key = cursor.quoted();
  if (!key || !cursor.skipSpaceAndComments() || !cursor.accept('=') ||
      !cursor.skipSpaceAndComments()) {
    return std::nullopt;
  }
  auto value = cursor.quoted();
  if (!value || !cursor.skipSpaceAndComments() || !cursor.accept(';')) return std::nullopt;
  return std::pair(std::move(*key), std::move(*value));
}

// "de_DE.UTF-8@euro" -> "de"; nothing for a value that names no language.
std::optional<std::string> languageFromLocale(std::string_view locale) {
  // The C and POSIX locales carry no language, so they read as English.
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return "en";
  // The code ends at the first territory, codeset or modifier separator; only one to three letters
  // are accepted, lowercased, so "EN_us" gives "en".
  std::string code(locale.substr(0, locale.find_first_of("_.@")));
  if (code.empty() || code.size() > 3) return std::nullopt;
  for (char& c : code) {
    if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return code;
}

// Letters, digits, "_" and "-" only, so a language string can never bring a path separator or dot
// into the resource lookup in readTable.
bool isLanguageCode(std::string_view language) {
  if (language.empty()) return false;
  for (char c : language) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  }
  return true;
}

std::optional<Table> readTable(const std::string& language) {
  // The table file is looked up in the main bundle's resources under "strings", named by language
  // with extension "strings".
  auto file = Bundle::main().path("strings", language, "strings");
  if (!file) return std::nullopt;
  auto text = fs::readText(*file);
  if (!text) return std::nullopt;
  return Strings::parse(*text);
}

// Length of a placeholder starting at `format[at]` == '%' ("%d", "%ld", "%@" ...), or 0.
std::size_t placeholderLength(std::string_view format, std::size_t at) {
  std::size_t end = at + 1;
  while (end < format.size() && end - at <= 2 && format[end] == 'l') ++end;
  if (end >= format.size()) return 0;
  const char kind = format[end];
  if (kind == 'd' || kind == 'i' || kind == '@' || kind == 's') return end - at + 1;
  return 0;
}

}  // namespace

Strings& Strings::main() {
  // Built and loaded once, on first use, by a thread-safe static initializer.
  static Strings instance = [] {
    Strings strings;
    strings.load();
    return strings;
  }();
  return instance;
}

std::string Strings::environmentLanguage() {
  // Only the first non-empty variable decides: a LANG that names no language gives "en" without
  // trying later variables.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || value[0] == '\0') continue;
    return languageFromLocale(value).value_or("en");
  }
  return "en";
}

// A language with no table of its own falls back to "en", so language() reports what is actually
// shown.
void Strings::load(const std::string& language) {
  language_ = language.empty() ? environmentLanguage() : language;
  if (!isLanguageCode(language_)) language_ = "en";
  loaded_ = true;
  // Both tables are cleared first, so a reload never keeps entries from the previous language.
  english_.clear();
  current_.clear();
  if (auto english = readTable("en")) {
    english_ = std::move(*english);
  } else {
    console::log("strings: no English string table in resources \"" +
                 Bundle::main().resourcesDirectory().string() + "\"");
  }
  if (language_ == "en") return;
  if (auto table = readTable(language_)) {
    current_ = std::move(*table);
  } else {
    language_ = "en";  // no table for that language: English throughout
  }
}

const std::string* Strings::find(std::string_view key) const {
  // Current language first; when the language is English, current_ is empty and only english_
  // answers.
  for (const Table* table : {&current_, &english_}) {
    if (auto it = table->find(key); it != table->end()) return &it->second;
  }
  return nullptr;
}

const std::string* Strings::findForCount(std::string_view key, std::int64_t count) const {
  const std::string singularKey = std::string(key) + ".one";
  // Tables are tried in turn: with count 1, current's plain key wins over English's ".one" key.
  // Worked: format("files", 1) returns "files.one" from current if present, else "files" from
  // current, else English.
  for (const Table* table : {&current_, &english_}) {
    if (count == 1) {
      if (auto it = table->find(singularKey); it != table->end()) return &it->second;
    }
    if (auto it = table->find(key); it != table->end()) return &it->second;
  }
  return nullptr;
}

std::string Strings::localized(std::string_view key) const {
  const std::string* text = find(key);
  return text ? *text : std::string(key);
}

std::string Strings::format(std::string_view key, std::int64_t value) const {
  const std::string* text = findForCount(key, value);
  // With no text found, the key itself is used as the format, so its own placeholder still
  // receives the number.
  return substitute(text ? std::string_view(*text) : key, std::to_string(value));
}

std::string Strings::format(std::string_view key, std::string_view value) const {
  const std::string* text = find(key);
  return substitute(text ? std::string_view(*text) : key, value);
}

std::map<std::string, std::string, std::less<>> Strings::parse(std::string_view text) {
  Table table;
  Cursor cursor(text);
  while (true) {
    if (!cursor.skipSpaceAndComments()) {
      console::log("strings: unterminated comment on line " + std::to_string(cursor.line()));
      break;
    }
    if (cursor.atEnd()) break;
    const auto start = cursor.mark();
    if (auto entry = readEntry(cursor)) {
      // A duplicate key keeps the later value.
      table.insert_or_assign(std::move(entry->first), std::move(entry->second));
    } else {
      // Resume on the line after the bad entry's start, so a missing ";" costs one entry.
      cursor.rewind(start);
      console::log("strings: malformed entry on line " + std::to_string(cursor.line()));
      cursor.skipLine();
    }
  }
  return table;
}

// Only the first placeholder is filled; "%%" gives "%", and any other "%" is copied as is. Worked:
// "%d of %d" with "3" gives "3 of %d".
std::string Strings::substitute(std::string_view format, std::string_view argument) {
  std::string result;
  result.reserve(format.size() + argument.size());
  bool filled = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      result.push_back(format[i]);
    } else if (i + 1 < format.size() && format[i + 1] == '%') {
      result.push_back('%');
      ++i;
    } else if (std::size_t length = filled ? 0 : placeholderLength(format, i); length > 0) {
      result.append(argument);
      filled = true;
      // length - 1 because the loop's own ++i moves past the last character. Worked: "%ld" gives
      // length 3, so i moves 2 further.
      i += length - 1;
    } else {
      result.push_back('%');
    }
  }
  return result;
}

std::string L(std::string_view key) {
  return Strings::main().localized(key);
}

}  // namespace kit
