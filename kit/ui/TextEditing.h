#pragma once
// The editing model shared by the text field and the text view: UTF-8 text, a selection
// held as an anchor and a caret (byte offsets, always on grapheme boundaries, so a
// multi-byte letter, an emoji or an emoji sequence is one step), movement, clipboard
// commands and the input method's marked text.
//
// Edits are proposed as a TextChange (a byte range and its replacement) so the editor
// that owns the model can show them to its delegate before anything changes. Marked text
// (the composition of an input method) is kept apart from the text: it is shown in place
// of the selection, underlined, and the committed text replaces it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

/// A range of bytes in UTF-8 text.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  std::size_t end() const { return location + length; }
  bool empty() const { return length == 0; }
  bool operator==(const TextRange&) const = default;
};

/// A proposed edit: `range` of the text becomes `replacement`.
struct TextChange {
  TextRange range;
  std::string replacement;
};

/// Whether a caret movement moves the whole selection or extends it (shift held).
enum class SelectionMode { move, extend };

/// Which typed letters become capitals.
enum class AutocapitalizationType { none, words, sentences };

/// The label of the keyboard's return key.
enum class ReturnKeyType { defaultKey, done, next };

class TextEditing {
 public:
  /// Applies an approved change; returns false when the editor refused it.
  using ChangeHandler = std::function<bool(const TextChange&)>;

  const std::string& text() const { return text_; }
  /// Replaces the whole text (invalid UTF-8 is repaired); the caret goes to the end and
  /// any marked text is dropped.
  void setText(std::string_view text);

  TextRange selectedRange() const;
  /// Selects `range` (clamped to the text and widened to grapheme boundaries).
  void setSelectedRange(TextRange range);
  /// The moving end of the selection.
  std::size_t caret() const { return caret_; }
  bool hasSelection() const { return caret_ != anchor_; }
  std::string selectedText() const;

  /// Replaces `change.range` with its (repaired) replacement; the caret lands after it.
  void apply(const TextChange& change);

  // movement
  void moveLeft(SelectionMode mode);
  void moveRight(SelectionMode mode);
  void moveToStart(SelectionMode mode);
  void moveToEnd(SelectionMode mode);
  /// Moves to the start or end of the caret's line (text between line breaks).
  void moveToLineStart(SelectionMode mode);
  void moveToLineEnd(SelectionMode mode);
  /// Moves the caret to `offset` (snapped back to a grapheme boundary).
  void moveTo(std::size_t offset, SelectionMode mode);
  void selectAll();

  /// What backspace removes: the selection, else the grapheme before the caret.
  TextRange backspaceRange() const;
  /// What forward delete removes: the selection, else the grapheme after the caret.
  TextRange deleteRange() const;

  /// Runs an editing key (movement, deletion, select all, copy, cut, paste); edits go
  /// through `onChange`. True when `keyName` is one of them. docs/text-input.md lists
  /// the names.
  bool performKey(std::string_view keyName, const ChangeHandler& onChange);

  // marked text (input method composition)
  void setMarkedText(std::string_view text);
  void unmarkText() { marked_.clear(); }
  const std::string& markedText() const { return marked_; }
  bool hasMarkedText() const { return !marked_.empty(); }
  /// The text as shown: the marked text in place of the selection.
  std::string displayText() const;
  /// Where the marked text sits in displayText() (empty when there is none).
  TextRange markedDisplayRange() const;
  /// The caret's offset in displayText() (after the marked text while composing).
  std::size_t displayCaret() const;

  /// `typed` with the letters capitalized that `type` asks for, when typed at `offset`
  /// of `text`.
  static std::string autocapitalize(std::string_view text, std::size_t offset,
                                    std::string_view typed, AutocapitalizationType type);
  /// `text` as valid UTF-8 (invalid bytes become U+FFFD).
  static std::string validUtf8(std::string_view text);
  /// The byte offsets where a caret may stand: 0, every grapheme boundary, the size.
  static std::vector<std::size_t> graphemeBoundaries(std::string_view text);

 private:
  std::size_t previousBoundary(std::size_t offset) const;
  std::size_t nextBoundary(std::size_t offset) const;
  /// The boundary at or before `offset`.
  std::size_t snap(std::size_t offset) const;
  void place(std::size_t offset, SelectionMode mode);
  bool performClipboardKey(std::string_view command, const ChangeHandler& onChange);

  std::string text_;
  std::vector<std::size_t> boundaries_{0};
  std::size_t anchor_ = 0;
  std::size_t caret_ = 0;
  std::string marked_;
};

}  // namespace kit
