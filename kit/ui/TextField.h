#pragma once
// A one-line editable text: placeholder, font, colour and alignment, a blinking caret
// while it has the keyboard focus, a selection, the input method's underlined marked
// text, an optional clear button, and text that scrolls sideways to keep the caret in
// view. Tapping the field gives it the focus and puts the caret where the finger lifted;
// it keeps the focus until resignFirstResponder() (a tap elsewhere does not take it).
//
// Every change the user makes (typing, deleting, cutting, pasting, clearing) is first
// shown to shouldChangeCharacters as a byte range and its replacement; a false answer
// leaves the text as it was. Accepted changes send ControlEvent::editingChanged.
// Programmatic setText() sends nothing. The return key asks shouldReturn (false stops it
// there), then runs returnPressed. The editing itself (keys, typing, the input method,
// the caret) is EditableText's, shared with the text view.

#include <functional>
#include <string>

#include "kit/ui/Control.h"
#include "kit/ui/EditableText.h"

typedef struct _PangoLayout PangoLayout;

namespace kit {

class TextLayout;

enum class TextFieldBorderStyle { none, roundedRect };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

class TextField : public Control, public EditableText {
 public:
  TextField();
  explicit TextField(const Rect& frame);
  ~TextField() override;
  std::string className() const override { return "TextField"; }

  // delegate
  /// Asked before each user change; false refuses it.
  std::function<bool(TextField&, TextRange range, const std::string& replacement)>
      shouldChangeCharacters;
  /// Asked when return is pressed; false stops the return there.
  std::function<bool(TextField&)> shouldReturn;
  /// Runs after an accepted return.
  std::function<void(TextField&)> returnPressed;
  /// Run when the field gains or loses the focus.
  std::function<void(TextField&)> didBeginEditing;
  std::function<void(TextField&)> didEndEditing;

  // content
  /// Replaces the text (no delegate call, no editingChanged); the caret goes to the end.
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);

  // look (font, colour and alignment: TextStyleProperties)
  TextFieldBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextFieldBorderStyle style);
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode);

  // keyboard traits (and autocapitalizationType: EditableText)
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

  // selection (selectedRange, markedText, isCaretVisible: EditableText)
  bool isEditing() const { return isFirstResponder(); }
  /// How far the text is scrolled left to keep the caret in view (points).
  double horizontalScrollOffset() const { return scrollOffset_; }
  /// The caret's rectangle in the field's coordinates.
  Rect caretRect() const override;
  /// Where the clear button is drawn, in the field's coordinates (empty when hidden).
  Rect clearButtonRect() const;

  bool canBecomeFirstResponder() const override { return isEnabled(); }

  bool beginTracking(const Touch& touch) override;
  void endTracking(const Touch& touch) override;
  Size sizeThatFits(Size size) const override;
  void draw(Canvas& canvas, const Rect& bounds) override;

 protected:
  View& responderView() override { return *this; }
  void didMoveToWindow() override;
  void boundsDidChange(const Rect& oldBounds) override;
  void textStyleDidChange(TextStyleChange change) override;

  // EditableText
  bool textShouldChange(const TextChange& change) override;
  /// Sends editingChanged.
  void textDidChange() override;
  /// Asks shouldReturn, then runs returnPressed.
  void returnKeyPressed() override;
  /// One line: up goes to the start, down to the end.
  void moveCaretVertically(int lines, SelectionMode mode) override;
  /// Line breaks become blanks.
  std::string insertable(std::string replacement) const override;
  void scrollCaretIntoView() override;
  void editingDidBegin() override;
  void editingDidEnd() override;

 private:
  bool showsClearButton() const;
  /// The area the text is drawn in (bounds minus padding and the clear button).
  Rect textRect() const;
  std::shared_ptr<const TextLayout> displayLayout() const;
  /// Where the layout's origin is drawn, in the field's coordinates.
  Point layoutOrigin(PangoLayout* layout) const;
  void drawBorder(Canvas& canvas, const Rect& bounds) const;
  void drawSelection(Canvas& canvas, PangoLayout* layout, Point origin) const;
  void drawMarkedUnderline(Canvas& canvas, PangoLayout* layout, Point origin) const;
  void drawClearButton(Canvas& canvas) const;

  std::string placeholder_;
  TextFieldBorderStyle borderStyle_ = TextFieldBorderStyle::none;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::never;
  ReturnKeyType returnKeyType_ = ReturnKeyType::defaultKey;
  double scrollOffset_ = 0;
  bool trackingClearButton_ = false;
};

}  // namespace kit
