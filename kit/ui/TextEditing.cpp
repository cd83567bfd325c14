/*
 * Keeps an editable UTF-8 string with a selection held as anchor and caret byte offsets, plus a
 * sorted list of grapheme boundaries. Every movement and deletion rounds to these boundaries, so
 * the caret never lands inside a character or cluster. Key names become caret moves directly, but
 * edits are not made here: performKey builds a TextChange and hands it to the caller's handler.
 * setText() and apply() are the places here that rewrite the text, and each recomputes the
 * boundaries that snap(), previousBoundary() and nextBoundary() read. Marked text only overlays
 * the selection in displayText().
 */
#include "kit/ui/TextEditing.h"

#include <glib.h>
#include <pango/pango.h>

#include <algorithm>

#include "kit/ui/Clipboard.h"

namespace kit {

namespace {

constexpr std::string_view kShift = "shift+";

// Splits "shift+left" into ("left", extend).
std::pair<std::string_view, SelectionMode> parseModifier(std::string_view keyName) {
  // Only a leading "shift+" is stripped, so "shift+ctrl+home" yields "ctrl+home" in extend mode.
  if (keyName.starts_with(kShift)) return {keyName.substr(kShift.size()), SelectionMode::extend};
  return {keyName, SelectionMode::move};
}

gunichar characterBefore(std::string_view text, std::size_t offset) {
  // 0 stands for "nothing before", at the start or when no previous character is found.
  if (offset == 0) return 0;
  const char* start = text.data();
  const char* previous = g_utf8_find_prev_char(start, start + offset);
  return previous ? g_utf8_get_char(previous) : 0;
}

// True when a letter typed after `before` (the text up to the insertion point) starts a
// word or a sentence, as the type asks.
bool startsCapitalUnit(std::string_view before, AutocapitalizationType type) {
  // With words, "hi " ends in a space, so the next letter is capitalised, while "hi" is not. With
  // sentences, "Done.  " walks back over both spaces to '.' and gives true, while "so far " stops
  // at 'r' and gives false.
  if (type == AutocapitalizationType::none) return false;
  std::size_t offset = before.size();
  gunichar previous = characterBefore(before, offset);
  if (previous == 0) return true;
  if (!g_unichar_isspace(previous)) return false;
  if (type == AutocapitalizationType::words) return true;
  // Sentences: skip the blanks back to the last mark; a line break starts a sentence too.
  while (previous != 0 && g_unichar_isspace(previous)) {
    if (previous == '\n') return true;
    // Steps back one whole UTF-8 character, whose byte length varies.
    offset = static_cast<std::size_t>(g_utf8_find_prev_char(before.data(), before.data() + offset) -
                                      before.data());
    previous = characterBefore(before, offset);
  }
  return previous == 0 || previous == '.' || previous == '!' || previous == '?';
}

void appendCharacter(std::string& out, gunichar character) {
  // Six bytes hold the longest sequence g_unichar_to_utf8 can write.
  char buffer[6];
  int length = g_unichar_to_utf8(character, buffer);
  out.append(buffer, static_cast<std::size_t>(length));
}

}  // namespace

// --- text and selection

void TextEditing::setText(std::string_view text) {
  // Input is repaired first, so offsets and boundaries refer to valid UTF-8; the caret starts
  // collapsed at the end and any marked text is dropped.
  text_ = validUtf8(text);
  boundaries_ = graphemeBoundaries(text_);
  anchor_ = caret_ = text_.size();
  marked_.clear();
}

TextRange TextEditing::selectedRange() const {
  const std::size_t start = std::min(anchor_, caret_);
  return {start, std::max(anchor_, caret_) - start};
}

void TextEditing::setSelectedRange(TextRange range) {
  // The start rounds down and the end rounds up to boundaries, so a partly covered cluster is
  // selected whole: with boundaries {0, 1, 4}, range {2, 1} becomes bytes 1 to 4, with the caret
  // at the end.
  const std::size_t start = snap(std::min(range.location, text_.size()));
  std::size_t end = std::min(range.location + range.length, text_.size());
  if (end != snap(end)) end = nextBoundary(snap(end));
  anchor_ = start;
  caret_ = std::max(start, end);
}

std::string TextEditing::selectedText() const {
  const TextRange range = selectedRange();
  return text_.substr(range.location, range.length);
}

void TextEditing::apply(const TextChange& change) {
  const std::size_t start = std::min(change.range.location, text_.size());
  // Ranges past the end are clamped rather than rejected.
  const std::size_t length = std::min(change.range.length, text_.size() - start);
  const std::string replacement = validUtf8(change.replacement);
  text_.replace(start, length, replacement);
  // Recomputed before the snap below, which must see the new text's clusters.
  boundaries_ = graphemeBoundaries(text_);
  // A replacement may join with its neighbours into one grapheme (a combining mark).
  anchor_ = caret_ = snap(start + replacement.size());
}

// --- movement

void TextEditing::moveLeft(SelectionMode mode) {
  // A plain arrow with a selection collapses it to that edge instead of moving; with shift the
  // caret moves and the anchor stays.
  if (mode == SelectionMode::move && hasSelection()) {
    place(selectedRange().location, mode);
    return;
  }
  place(previousBoundary(caret_), mode);
}

void TextEditing::moveRight(SelectionMode mode) {
  if (mode == SelectionMode::move && hasSelection()) {
    place(selectedRange().end(), mode);
    return;
  }
  place(nextBoundary(caret_), mode);
}

void TextEditing::moveToStart(SelectionMode mode) {
  place(0, mode);
}

void TextEditing::moveToEnd(SelectionMode mode) {
  place(text_.size(), mode);
}

void TextEditing::moveToLineStart(SelectionMode mode) {
  // Searching from the byte before the caret keeps a caret just after a line break in place, and a
  // caret at 0 never underflows.
  const std::size_t lineBreak = caret_ == 0 ? std::string::npos : text_.rfind('\n', caret_ - 1);
  place(lineBreak == std::string::npos ? 0 : lineBreak + 1, mode);
}

void TextEditing::moveToLineEnd(SelectionMode mode) {
  // A caret already on a line break stays there.
  const std::size_t lineBreak = text_.find('\n', caret_);
  place(lineBreak == std::string::npos ? text_.size() : lineBreak, mode);
}

void TextEditing::moveTo(std::size_t offset, SelectionMode mode) {
  // Arbitrary offsets are clamped and rounded down to a boundary.
  place(snap(std::min(offset, text_.size())), mode);
}

void TextEditing::selectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

// Extend mode moves only the caret, so the anchor holds the other end of the selection.
void TextEditing::place(std::size_t offset, SelectionMode mode) {
  caret_ = offset;
  if (mode == SelectionMode::move) anchor_ = offset;
}

TextRange TextEditing::backspaceRange() const {
  if (hasSelection()) return selectedRange();
  // At offset 0 this yields the empty range {0, 0}, which performKey ignores; deleteRange at the
  // end behaves the same way.
  const std::size_t start = previousBoundary(caret_);
  return {start, caret_ - start};
}

TextRange TextEditing::deleteRange() const {
  if (hasSelection()) return selectedRange();
  return {caret_, nextBoundary(caret_) - caret_};
}

// --- keys

bool TextEditing::performKey(std::string_view keyName, const ChangeHandler& onChange) {
  const auto [key, mode] = parseModifier(keyName);
  if (key == "left") {
    moveLeft(mode);
  } else if (key == "right") {
    moveRight(mode);
  } else if (key == "home") {
    moveToLineStart(mode);
  } else if (key == "end") {
    moveToLineEnd(mode);
  } else if (key == "ctrl+home") {
    moveToStart(mode);
  } else if (key == "ctrl+end") {
    moveToEnd(mode);
  } else if (keyName == "backspace" || keyName == "delete") {
    const TextRange range = keyName == "backspace" ? backspaceRange() : deleteRange();
    // The handler decides what happens; nothing here changes the text or the selection.
    if (!range.empty() && onChange) onChange({range, ""});
  } else if (keyName == "select-all" || keyName == "ctrl+a") {
    selectAll();
  } else {
    return performClipboardKey(keyName, onChange);
  }
  return true;
}

bool TextEditing::performClipboardKey(std::string_view command, const ChangeHandler& onChange) {
  if (command == "copy" || command == "ctrl+c") {
    // Copy with nothing selected is still reported as handled.
    if (hasSelection()) Clipboard::setText(selectedText());
  } else if (command == "cut" || command == "ctrl+x") {
    if (!hasSelection()) return true;
    // The text goes to the clipboard only when the editor accepts the cut.
    const std::string cut = selectedText();
    // The text is captured before the handler runs; the handler's return value says whether the
    // cut was accepted.
    if (onChange && onChange({selectedRange(), ""})) Clipboard::setText(cut);
  } else if (command == "paste" || command == "ctrl+v") {
    auto pasted = Clipboard::text();
    // An empty clipboard is ignored; otherwise the paste replaces the selection, or inserts at a
    // collapsed caret.
    if (pasted && !pasted->empty() && onChange) onChange({selectedRange(), *pasted});
  } else {
    // false lets the caller handle names unknown here.
    return false;
  }
  return true;
}

// --- marked text

void TextEditing::setMarkedText(std::string_view text) {
  // Stored apart from the text; the selection marks where it shows.
  marked_ = validUtf8(text);
}

std::string TextEditing::displayText() const {
  if (marked_.empty()) return text_;
  const TextRange selection = selectedRange();
  std::string shown = text_;
  // Text "ab" with the caret at 1 and marked "x" shows "axb"; a selected range is covered by the
  // marked text.
  shown.replace(selection.location, selection.length, marked_);
  return shown;
}

TextRange TextEditing::markedDisplayRange() const {
  if (marked_.empty()) return {};
  return {selectedRange().location, marked_.size()};
}

std::size_t TextEditing::displayCaret() const {
  if (marked_.empty()) return caret_;
  // An offset in displayText(), just after the marked run.
  return selectedRange().location + marked_.size();
}

// --- helpers

std::string TextEditing::autocapitalize(std::string_view text, std::size_t offset,
                                        std::string_view typed, AutocapitalizationType type) {
  // Returned as typed, without the UTF-8 repair the other types get.
  if (type == AutocapitalizationType::none) return std::string(typed);
  const std::string valid = validUtf8(typed);
  // The context grows with each emitted character, so "hello world" with words becomes "Hello
  // World" in one call.
  std::string context(text.substr(0, std::min(offset, text.size())));
  std::string out;
  for (const char* p = valid.c_str(); *p; p = g_utf8_next_char(p)) {
    gunichar character = g_utf8_get_char(p);
    if (g_unichar_isalpha(character) && startsCapitalUnit(context, type)) {
      character = g_unichar_totitle(character);
    }
    appendCharacter(out, character);
    appendCharacter(context, character);
  }
  return out;
}

std::string TextEditing::validUtf8(std::string_view text) {
  // Valid input is copied as is; otherwise GLib replaces the bad sequences.
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    return std::string(text);
  }
  gchar* repaired = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string valid(repaired);
  g_free(repaired);
  return valid;
}

std::vector<std::size_t> TextEditing::graphemeBoundaries(std::string_view text) {
  // Always starts with 0 and, for non-empty text, ends with its byte size.
  std::vector<std::size_t> boundaries{0};
  if (text.empty()) return boundaries;
  const auto characters =
      static_cast<int>(g_utf8_strlen(text.data(), static_cast<gssize>(text.size())));
  std::vector<PangoLogAttr> attributes(static_cast<std::size_t>(characters) + 1);
  // Pango fills one attribute per character plus one for the end position.
  pango_get_log_attrs(text.data(), static_cast<int>(text.size()), -1, pango_language_get_default(),
                      attributes.data(), characters + 1);
  const char* p = text.data();
  for (int i = 1; i <= characters; ++i) {
    p = g_utf8_next_char(p);
    // Attribute i describes the position before character i, the byte offset p reaches after i
    // steps. "e" + U+0301 + "x" gives {0, 3, 4}, with no stop between the e and its accent.
    if (attributes[static_cast<std::size_t>(i)].is_cursor_position || i == characters) {
      boundaries.push_back(static_cast<std::size_t>(p - text.data()));
    }
  }
  return boundaries;
}

std::size_t TextEditing::previousBoundary(std::size_t offset) const {
  // Largest boundary strictly before offset, or 0.
  auto found = std::lower_bound(boundaries_.begin(), boundaries_.end(), offset);
  return found == boundaries_.begin() ? 0 : *std::prev(found);
}

std::size_t TextEditing::nextBoundary(std::size_t offset) const {
  // Smallest boundary strictly after offset, or the end of the text.
  auto found = std::upper_bound(boundaries_.begin(), boundaries_.end(), offset);
  return found == boundaries_.end() ? text_.size() : *found;
}

std::size_t TextEditing::snap(std::size_t offset) const {
  // Rounds down to the largest boundary at or before offset: 2 with {0, 1, 4} gives 1.
  auto found = std::upper_bound(boundaries_.begin(), boundaries_.end(), offset);
  return found == boundaries_.begin() ? 0 : *std::prev(found);
}

}  // namespace kit
