/*
 * Implements the editing behaviour shared by the text field and the text view on top of
 * TextEditing. Keys and typed text become changes that pass through proposeChange, which asks
 * textShouldChange first and calls textDidChange last. Every caret or text move goes through
 * caretDidChange, which shows the caret solid, restarts the blink while focused, scrolls and
 * redraws. The blink timer flips caretOn_, and isCaretVisible combines it with focus and the
 * selection.
 */
#include "kit/ui/EditableText.h"

#include <pango/pangocairo.h>

#include "kit/ui/View.h"

namespace kit {

namespace {

// Pango lengths are in PANGO_SCALE units per point; with the usual scale of 1024, 10240 gives 10
// points.
double toPoints(int pangoUnits) {
  return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

}  // namespace

EditableText::EditableText(const TextStyle& style, AutocapitalizationType autocapitalization)
    : TextStyleProperties(style), autocapitalization_(autocapitalization) {}

void EditableText::setSelectedRange(TextRange range) {
  editing_.setSelectedRange(range);
  caretDidChange();
}

bool EditableText::isCaretVisible() const {
  return isFirstResponder() && caretOn_ && !editing_.hasSelection();
}

// --- responder

bool EditableText::keyPressed(const std::string& keyName) {
  if (!acceptsEdits()) return false;
  // The strong reference keeps the view alive until this method returns, even if a delegate closes
  // the screen.
  auto protector = responderView().weak_from_this().lock();  // a delegate may close the screen
  if (editing_.hasMarkedText()) return true;  // while composing, keys belong to the input method
  if (keyName == "return") {
    returnKeyPressed();
    return true;
  }
  // "shift+" is six characters; stripping it lets "shift+up" reach the same vertical move in
  // extend mode.
  const bool extend = keyName.starts_with("shift+");
  const std::string_view key = std::string_view(keyName).substr(extend ? 6 : 0);
  if (key == "up" || key == "down") {
    moveCaretVertically(key == "up" ? -1 : 1, extend ? SelectionMode::extend : SelectionMode::move);
    caretDidChange();
    return true;
  }
  // Other keys, shift prefix included, go to TextEditing; each change it makes passes insertable
  // and the delegate.
  const bool used = editing_.performKey(keyName, [this](const TextChange& change) {
    return proposeChange({change.range, insertable(change.replacement)});
  });
  if (used) caretDidChange();
  return used;
}

void EditableText::insertText(const std::string& utf8) {
  if (!acceptsEdits()) return;
  auto protector = responderView().weak_from_this().lock();
  editing_.unmarkText();  // the committed text takes the composition's place
  // Autocapitalization looks at the text before the selection's start.
  const std::string typed = TextEditing::autocapitalize(
      editing_.text(), editing_.selectedRange().location, utf8, autocapitalization_);
  proposeChange({editing_.selectedRange(), insertable(typed)});
  // Runs even when the delegate refuses, so the dropped composition is redrawn.
  caretDidChange();
}

void EditableText::setMarkedText(const std::string& text) {
  // An empty composition ends composing instead of marking an empty string.
  if (text.empty()) {
    unmarkText();
    return;
  }
  editing_.setMarkedText(text);
  caretDidChange();
}

void EditableText::unmarkText() {
  if (!editing_.hasMarkedText()) return;
  editing_.unmarkText();
  caretDidChange();
}

Rect EditableText::caretRectInWindow() const {
  const Rect caret = caretRect();
  return {responderView().convertToWindow(caret.origin), caret.size};
}

void EditableText::didBecomeFirstResponder() {
  caretOn_ = true;
  restartBlinking();
  scrollCaretIntoView();
  responderView().setNeedsDisplay();
  editingDidBegin();
}

void EditableText::didResignFirstResponder() {
  blinkTimer_.invalidate();
  responderView().setNeedsDisplay();
  editingDidEnd();
}

// --- edits and the caret

bool EditableText::replaceText(std::string_view text) {
  // The same text returns false, unless a composition is pending; then the text is set anyway.
  if (text == editing_.text() && !editing_.hasMarkedText()) return false;
  editing_.setText(text);
  return true;
}

bool EditableText::proposeChange(const TextChange& change) {
  if (!textShouldChange(change)) return false;
  editing_.apply(change);
  caretDidChange();
  textDidChange();
  return true;
}

void EditableText::caretDidChange() {
  caretOn_ = true;
  // Restarting keeps the caret solid for a full interval after each move instead of hiding it
  // mid-blink.
  if (isFirstResponder()) restartBlinking();
  scrollCaretIntoView();
  responderView().setNeedsDisplay();
}

void EditableText::restartBlinking() {
  // The timer dies with the editor, so it never outlives `this`.
  blinkTimer_ = Timer::repeating(kCaretBlinkInterval, [this] {
    caretOn_ = !caretOn_;
    responderView().setNeedsDisplay();
  });
}

Rect EditableText::cursorRect(PangoLayout* layout, std::size_t offset) {
  PangoRectangle strong;
  pango_layout_get_cursor_pos(layout, static_cast<int>(offset), &strong, nullptr);
  return Rect::make(toPoints(strong.x), toPoints(strong.y), 0, toPoints(strong.height));
}

Rect EditableText::caretRectIn(PangoLayout* layout, Point origin, std::size_t offset) {
  const Rect cursor = cursorRect(layout, offset);
  // Centres the caret on the cursor: with origin 0, a cursor at x 10 gives a 2-point caret from 9
  // to 11.
  return Rect::make(origin.x + cursor.minX() - kCaretWidth / 2, origin.y + cursor.minY(),
                    kCaretWidth, cursor.height());
}

}  // namespace kit
