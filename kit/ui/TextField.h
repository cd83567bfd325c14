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
// there), then runs returnPressed.

#include <functional>
#include <string>

#include "kit/foundation/Timer.h"
#include "kit/graphics/TextStyle.h"
#include "kit/ui/Control.h"
#include "kit/ui/Responder.h"
#include "kit/ui/TextEditing.h"

typedef struct _PangoLayout PangoLayout;

namespace kit {

class TextLayout;

enum class TextFieldBorderStyle { none, roundedRect };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

class TextField : public Control, public Responder {
 public:
  TextField();
  explicit TextField(const Rect& frame);
  ~TextField() override;
  std::string className() const override { return "TextField"; }

  /// Half a blink period: the caret shows and hides this often (seconds).
  static constexpr double kCaretBlinkInterval = 0.5;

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
  const std::string& text() const { return editing_.text(); }
  /// Replaces the text (no delegate call, no editingChanged); the caret goes to the end.
  void setText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder);

  // look
  Font font() const { return style_.font; }
  void setFont(Font font);
  Color textColor() const { return style_.color; }
  void setTextColor(Color color);
  TextAlignment textAlignment() const { return style_.alignment; }
  void setTextAlignment(TextAlignment alignment);
  TextFieldBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextFieldBorderStyle style);
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode);

  // keyboard traits
  AutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
  void setAutocapitalizationType(AutocapitalizationType type) { autocapitalization_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

  // selection
  TextRange selectedRange() const { return editing_.selectedRange(); }
  void setSelectedRange(TextRange range);
  const std::string& markedText() const { return editing_.markedText(); }
  bool isEditing() const { return isFirstResponder(); }
  /// True while the caret is drawn (focused, no selection, in the visible blink phase).
  bool isCaretVisible() const;
  /// How far the text is scrolled left to keep the caret in view (points).
  double horizontalScrollOffset() const { return scrollOffset_; }
  /// The caret's rectangle in the field's coordinates.
  Rect caretRect() const;
  /// Where the clear button is drawn, in the field's coordinates (empty when hidden).
  Rect clearButtonRect() const;

  // Responder
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool keyPressed(const std::string& keyName) override;
  void insertText(const std::string& utf8) override;
  void setMarkedText(const std::string& text) override;
  void unmarkText() override;
  Rect caretRectInWindow() const override;

  bool beginTracking(const Touch& touch) override;
  void endTracking(const Touch& touch) override;
  Size sizeThatFits(Size size) const override;
  void draw(Canvas& canvas, const Rect& bounds) override;

 protected:
  View& responderView() override { return *this; }
  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;
  void didMoveToWindow() override;
  void boundsDidChange(const Rect& oldBounds) override;

 private:
  /// Shows `change` to the delegate, applies it and sends editingChanged; false if refused.
  bool proposeChange(const TextChange& change);
  /// Replaces line breaks (a one-line field) and applies the change through the delegate.
  bool proposeInsertion(std::string replacement);
  void handleReturn();
  /// After the caret or text changed: caret shown solid, scrolled into view, redrawn.
  void caretDidChange();
  void restartBlinking();
  void scrollCaretIntoView();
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

  TextEditing editing_;
  TextStyle style_;
  std::string placeholder_;
  TextFieldBorderStyle borderStyle_ = TextFieldBorderStyle::none;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::never;
  AutocapitalizationType autocapitalization_ = AutocapitalizationType::none;
  ReturnKeyType returnKeyType_ = ReturnKeyType::defaultKey;
  double scrollOffset_ = 0;
  bool caretOn_ = true;
  bool trackingClearButton_ = false;
  Timer blinkTimer_;
};

}  // namespace kit
