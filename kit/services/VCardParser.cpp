/*
 * Turns vCard text into contacts in stages. The text is cut into physical lines, folded lines and
 * quoted-printable continuations are joined into one logical line, and parseLine splits that line
 * into group, name, parameters and raw value. parse follows BEGIN/END nesting and passes only
 * properties at depth one to a CardBuilder, which decodes each value to UTF-8 and keeps N, FN,
 * ORG, TEL and grouped X-ABLabel. Phone labels are settled only in finish, because a group's
 * X-ABLabel may come after its TEL. Cards are numbered by position, dropped ones included, and
 * reading stops once kMaxCards contacts are kept.
 */
#include "kit/services/VCardParser.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <optional>

namespace kit {

namespace {

// ---------------------------------------------------------------------------------------
// text helpers

std::string lower(std::string_view text) {
  // The lambda takes unsigned char so that bytes above 0x7F never reach std::tolower as negative
  // values, which it does not accept.
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// Only spaces and tabs are stripped; CR and LF never get this far because physicalLines splits on
// them.
std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Encodes one code point by its range. For example, U+00E9 is below 0x800, so it becomes
// 0xC0|(0xE9>>6) = 0xC3 followed by 0x80|(0xE9&0x3F) = 0xA9. latin1ToUtf8 only passes values 0 to
// 255, so only the first two branches run for it.
void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Keeps valid UTF-8 and replaces every other byte with U+FFFD; drops control characters
// other than tab and newline, so junk never reaches a label.
std::string sanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      // ASCII control bytes other than tab and newline are dropped without a replacement, and that
      // includes a stray CR.
      if (c >= 0x20 || c == '\t' || c == '\n') out += static_cast<char>(c);
      ++i;
      continue;
    }
    // 0xF5 to 0xFF never start a sequence (they would encode past U+10FFFF).
    int length = c >= 0xF0 && c <= 0xF4  ? 4
                 : c >= 0xE0 && c < 0xF0 ? 3
                 : c >= 0xC2 && c < 0xE0 ? 2
                                         : 0;
    // A sequence cut off by the end of the text is invalid; the length check comes before any read
    // of the continuation bytes.
    bool valid = length > 0 && i + length <= bytes.size();
    for (int k = 1; valid && k < length; ++k) {
      valid = (static_cast<unsigned char>(bytes[i + k]) & 0xC0) == 0x80;
    }
    // These second-byte limits reject overlong three-byte forms (E0 below A0) and UTF-16
    // surrogates (ED from A0 up).
    if (valid && length == 3) {
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      valid = !(c == 0xE0 && second < 0xA0) && !(c == 0xED && second >= 0xA0);
    } else if (valid && length == 4) {
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      valid = !(c == 0xF0 && second < 0x90) && !(c == 0xF4 && second >= 0x90);
    }
    // Only the lead byte is replaced, and scanning resumes at the next byte. For example, a
    // trailing "\xE2\x82" gives two U+FFFD: the E2 is truncated, and the 82 is a continuation byte
    // with no lead.
    if (!valid) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(bytes.substr(i, static_cast<std::size_t>(length)));
    i += static_cast<std::size_t>(length);
  }
  return out;
}

// Each byte becomes the code point of the same value, so 0xE9 turns into C3 A9. The result is not
// passed through sanitizeUtf8.
std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) appendUtf8(out, c);
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// "=C3=A9" decodes to the two bytes C3 A9, and both hex cases are accepted. High and low digits
// are bounds-checked on their own, so a short tail never reads past the end.
std::string decodeQuotedPrintable(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      out += text[i];
      continue;
    }
    const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
    const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
    if (high >= 0 && low >= 0) {
      out += static_cast<char>(high * 16 + low);
      i += 2;
      continue;
    }
    // A soft line break left at the end, or a stray '=': dropped, or kept as written.
    if (i + 1 < text.size()) out += '=';
  }
  return out;
}

// Splits a structured value at unescaped `separator`s and undoes the backslash escapes.
std::vector<std::string> splitEscaped(std::string_view value, char separator) {
  // Starts with one empty part, so an empty value still yields one element and callers can index
  // [0]. For example, "Doe;John;;;" gives {"Doe","John","","",""}.
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // An escaped separator stays inside its part, so "a\;b" is one part "a;b". A lone backslash at
    // the end is kept as a literal character.
    if (c == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      parts.back() += (next == 'n' || next == 'N') ? '\n' : next;
    } else if (c == separator) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Applies the same escapes as splitEscaped without splitting: "\n" or "\N" becomes a newline, and
// "\," becomes ",".
std::string unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char next = value[++i];
      out += (next == 'n' || next == 'N') ? '\n' : next;
    } else {
      out += value[i];
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// content lines

struct Property {
  std::string group;                                       // "item1", lower case
  std::string name;                                        // "tel", lower case
  std::map<std::string, std::vector<std::string>> params;  // lower-case names
  std::string value;                                       // raw
};

// Lines with folding undone: a line that starts with a blank or a tab continues the one
// before. Quoted-printable soft breaks are joined while reading the property.
std::vector<std::string_view> physicalLines(std::string_view text) {
  // Only splits the text; parse joins folded lines. The returned views point into `text`, so
  // `text` must outlive them.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  // CR, LF and CRLF each end a line, and CRLF counts once. "a\r\nb" gives {"a","b"}, "a\n\nb"
  // keeps the empty middle line, and a trailing newline adds one empty view at the end.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
      lines.push_back(text.substr(start, i - start));
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  return lines;
}

void addParam(Property& property, std::string_view raw) {
  raw = trim(raw);
  // Empty pieces, such as those from ";;", add nothing.
  if (raw.empty()) return;
  const auto equals = raw.find('=');
  // vCard 2.1 writes bare types ("TEL;CELL;VOICE:") and bare encodings.
  if (equals == std::string_view::npos) {
    // Bare encodings are stored lower-cased under "encoding". Any other bare word is stored under
    // "type" as written; hasParam lower-cases entries when it compares them.
    const std::string bare = lower(raw);
    if (bare == "quoted-printable" || bare == "base64" || bare == "b") {
      property.params["encoding"].push_back(bare);
    } else {
      property.params["type"].push_back(std::string(raw));  // X- types keep their case
    }
    return;
  }
  // Only the parameter name is lower-cased; its values keep their case.
  const std::string name = lower(trim(raw.substr(0, equals)));
  std::string_view values = raw.substr(equals + 1);
  std::string current;
  bool quoted = false;
  // A repeated parameter adds to the same list, so "TYPE=home;TYPE=cell" gives {"home","cell"}.
  auto& list = property.params[name];
  // TYPE="voice,cell" is a list even inside its quotes; other values keep their commas.
  const bool isList = name == "type";
  // Quote marks are dropped and only toggle the quoted state. TYPE="voice,cell" gives
  // {"voice","cell"}, while LABEL="a,b" gives the single entry "a,b". An unquoted PID=1,2 still
  // gives {"1","2"}.
  for (char c : values) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && (!quoted || isList)) {
      list.emplace_back(trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  list.emplace_back(trim(current));
}

// "[group.]name *(;param):value", with ':' and ';' allowed inside quoted parameter values.
std::optional<Property> parseLine(std::string_view line) {
  bool quoted = false;
  std::size_t colon = std::string_view::npos;
  // The first unquoted colon separates head from value, so colons later in the value survive:
  // "TEL:tel:+1" keeps the value "tel:+1".
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  // A line with no colon or an empty head is not a property; parse skips it.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  Property property;
  std::string_view head = line.substr(0, colon);
  property.value = std::string(line.substr(colon + 1));
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  quoted = false;
  // The loop also runs at i == size and pushes the last piece there, so pieces is never empty and
  // front() is always valid.
  for (std::size_t i = 0; i <= head.size(); ++i) {
    if (i < head.size() && head[i] == '"') quoted = !quoted;
    if (i == head.size() || (head[i] == ';' && !quoted)) {
      pieces.push_back(head.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string_view name = trim(pieces.front());
  // Only the first dot splits: "item1.TEL" gives group "item1" and name "tel".
  if (const auto dot = name.find('.'); dot != std::string_view::npos) {
    property.group = lower(name.substr(0, dot));
    name = name.substr(dot + 1);
  }
  property.name = lower(name);
  if (property.name.empty()) return std::nullopt;
  for (std::size_t i = 1; i < pieces.size(); ++i) addParam(property, pieces[i]);
  return property;
}

// Entries are lower-cased before the comparison, so `value` must already be lower case.
bool hasParam(const Property& property, const std::string& name, const std::string& value) {
  auto found = property.params.find(name);
  if (found == property.params.end()) return false;
  for (const auto& entry : found->second) {
    if (lower(entry) == value) return true;
  }
  return false;
}

bool isQuotedPrintable(const Property& property) {
  return hasParam(property, "encoding", "quoted-printable");
}

// The value as UTF-8 text: quoted-printable decoded, Latin-1 converted, the rest checked.
std::string decodedValue(const Property& property) {
  // Quoted-printable is decoded before the charset is applied, because the escapes encode bytes in
  // that charset. Only the first charset entry counts, and any other charset goes through
  // sanitizeUtf8.
  std::string bytes =
      isQuotedPrintable(property) ? decodeQuotedPrintable(property.value) : property.value;
  auto charset = property.params.find("charset");
  if (charset != property.params.end() && !charset->second.empty()) {
    const std::string name = lower(charset->second.front());
    if (name == "iso-8859-1" || name == "latin1" || name == "windows-1252") {
      return latin1ToUtf8(bytes);
    }
  }
  return sanitizeUtf8(bytes);
}

// ---------------------------------------------------------------------------------------
// cards

struct PendingPhone {
  std::string group;
  LabeledValue phone;
};

// Collects one card. Phones wait together with their group until finish, and groupLabels maps each
// group to its X-ABLabel. A later group label replaces an earlier one.
struct CardBuilder {
  Contact contact;
  std::vector<PendingPhone> phones;
  std::map<std::string, std::string> groupLabels;

  void add(const Property& property) {
    const std::string& name = property.name;
    // A later N, FN or ORG in the same card overwrites the earlier one.
    if (name == "n") {
      const auto parts = splitEscaped(decodedValue(property), ';');
      // parts[0] always exists. "Doe;John;Q" gives family name "Doe" and given name "John";
      // further components are ignored.
      contact.familyName = std::string(trim(parts[0]));
      contact.givenName = parts.size() > 1 ? std::string(trim(parts[1])) : std::string();
    } else if (name == "fn") {
      contact.fullName = std::string(trim(unescape(decodedValue(property))));
    } else if (name == "org") {
      // Only the first component is kept, so "Acme;Sales" gives "Acme".
      contact.organization = std::string(trim(splitEscaped(decodedValue(property), ';')[0]));
    } else if (name == "tel") {
      addPhone(property);
    } else if (name == "x-ablabel" && !property.group.empty()) {
      groupLabels[property.group] =
          VCardParser::labelForCustomLabel(unescape(decodedValue(property)));
    }
  }

  void addPhone(const Property& property) {
    std::string number(trim(unescape(decodedValue(property))));
    // substr(0, 4) is safe on shorter strings. The scheme is matched without regard to case, so
    // "TEL:+1 555" becomes "+1 555".
    if (lower(number.substr(0, 4)) == "tel:") number = number.substr(4);
    if (number.empty()) return;
    std::vector<std::string> types;
    if (auto found = property.params.find("type"); found != property.params.end()) {
      types = found->second;
    }
    LabeledValue phone;
    phone.value = number;
    // An empty result leaves the phone's label unset instead of storing an empty string.
    if (auto label = VCardParser::labelForTypes(types); !label.empty()) phone.label = label;
    phones.push_back({property.group, phone});
  }

  // Phones keep their order. A non-empty label from their group replaces the label derived from
  // the types. The contact is moved out, so the builder must not be used after this call.
  std::optional<Contact> finish(const std::string& identifier) {
    for (auto& pending : phones) {
      auto label = groupLabels.find(pending.group);
      if (!pending.group.empty() && label != groupLabels.end() && !label->second.empty()) {
        pending.phone.label = label->second;
      }
      contact.phoneNumbers.push_back(std::move(pending.phone));
    }
    contact.identifier = identifier;
    const bool named = !contact.givenName.empty() || !contact.familyName.empty() ||
                       !contact.fullName.empty() || !contact.organization.empty();
    // A card with no name field and no phone is dropped, but its index is still used up.
    if (!named && contact.phoneNumbers.empty()) return std::nullopt;
    return std::move(contact);
  }
};

// The order of this table decides the winner: the first entry found among the types wins, not the
// first type listed. So "home,cell" maps to "mobile".
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kTypeLabels{{
    {"cell", "mobile"},
    {"mobile", "mobile"},
    {"iphone", "iphone"},
    {"main", "main"},
    {"pager", "pager"},
    {"fax", "fax"},
    {"home", "home"},
    {"work", "work"},
    {"other", "other"},
    {"x-mobile", "mobile"},
}};

}  // namespace

std::string VCardParser::labelForTypes(const std::vector<std::string>& types) {
  std::vector<std::string> lowered;
  // Types are trimmed and lower-cased for the table lookup, so " CELL" matches "cell".
  for (const auto& type : types) lowered.push_back(lower(trim(type)));
  // The most telling kind wins: a "cell,home" number is a mobile.
  for (const auto& [type, label] : kTypeLabels) {
    if (std::find(lowered.begin(), lowered.end(), type) != lowered.end()) return std::string(label);
  }
  // This fallback runs only when no table entry matched, so "X-MOBILE" still maps to "mobile".
  // Otherwise "X-Boat" gives "Boat" with its case kept; a bare "X-" is skipped by the length
  // check.
  for (const auto& type : types) {
    const auto trimmed = trim(type);
    if (trimmed.size() > 2 && lower(trimmed.substr(0, 2)) == "x-") {
      return sanitizeUtf8(trimmed.substr(2));
    }
  }
  return "";
}

std::string VCardParser::labelForCustomLabel(std::string_view label) {
  label = trim(label);
  // Apple's address book writes its standard labels as _$!<Mobile>!$_.
  if (label.size() > 8 && label.substr(0, 4) == "_$!<" &&
      label.substr(label.size() - 4) == ">!$_") {
    // The inner word is lower-cased and mapped through the type table. A word the table does not
    // know comes back lower-cased, so "_$!<HomeFAX>!$_" gives "homefax".
    const std::string inner = lower(label.substr(4, label.size() - 8));
    const std::string mapped = labelForTypes({inner});
    return mapped.empty() ? inner : mapped;
  }
  // Any other label comes back trimmed, with its case kept.
  return std::string(label);
}

std::vector<Contact> VCardParser::parse(std::string_view text, const std::string& source) {
  std::vector<Contact> contacts;
  const auto lines = physicalLines(text);
  std::optional<CardBuilder> card;
  int depth = 0;  // cards nested in AGENT properties are not contacts of their own
  std::size_t index = 0;
  // The identifier is source + "#" + index, so with the default empty source it is "#0". The index
  // counts every finished card, including dropped ones, so kept contacts can skip numbers.
  auto finishCard = [&] {
    if (!card) return;
    if (auto contact = card->finish(source + "#" + std::to_string(index))) {
      contacts.push_back(std::move(*contact));
    }
    ++index;
    card.reset();
  };
  std::string logical;
  for (std::size_t i = 0; i < lines.size() && contacts.size() < kMaxCards; ++i) {
    logical.assign(lines[i]);
    // A following line that starts with a space or tab continues this one, with that first
    // character dropped. An empty line ends the folding.
    while (i + 1 < lines.size() && !lines[i + 1].empty() &&
           (lines[i + 1].front() == ' ' || lines[i + 1].front() == '\t')) {
      logical.append(lines[++i].substr(1));
    }
    auto property = parseLine(logical);
    if (!property) continue;
    // A quoted-printable value ending in '=' goes on on the next line.
    while (isQuotedPrintable(*property) && !property->value.empty() &&
           property->value.back() == '=' && i + 1 < lines.size()) {
      property->value.pop_back();
      property->value.append(lines[++i]);
    }
    const std::string value = lower(trim(property->value));
    if (property->name == "begin" && value == "vcard") {
      // Only the outermost BEGIN opens a builder; nested ones only deepen the count.
      if (depth++ == 0) card.emplace();
      continue;
    }
    if (property->name == "end" && value == "vcard") {
      // An END at depth 0 is ignored, and only the outermost END finishes the card.
      if (depth > 0 && --depth == 0) finishCard();
      continue;
    }
    // Properties before any BEGIN, or inside a nested card, are ignored.
    if (card && depth == 1) card->add(*property);
  }
  finishCard();  // a card cut off by the end of the text keeps what it had
  return contacts;
}

}  // namespace kit
