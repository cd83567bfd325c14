#pragma once
// The editing core under the text field and the text view: the text model (TextEditing),
// the caret and its blink, and the responder steps both take the same way. Keys go to
// the input method while it composes; typed text is autocapitalized and replaces the
// selection; the composition shows underlined until committed; every user change is
// shown to the delegate first and applied only when it agrees. The view on top decides
// what differs: what return and up/down do, what a one-line field does with line breaks,
// how it scrolls the caret into view, and which delegate it asks.

#include <cstddef>
#include <string>
#include <string_view>

#include "kit/foundation/Timer.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/Responder.h"
#include "kit/ui/TextEditing.h"
#include "kit/ui/TextStyleProperties.h"

typedef struct _PangoLayout PangoLayout;

namespace kit {

class EditableText : public Responder, public TextStyleProperties {
 public:
  /// Half a blink period: the caret shows and hides this often (seconds).
  static constexpr double kCaretBlinkInterval = 0.5;
  /// How wide the caret is drawn (points).
  static constexpr double kCaretWidth = 2;

  const std::string& text() const { return editing_.text(); }
  TextRange selectedRange() const { return editing_.selectedRange(); }
  void setSelectedRange(TextRange range);
  /// The input method's composition, shown in place of the selection until committed.
  const std::string& markedText() const { return editing_.markedText(); }
  AutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
  void setAutocapitalizationType(AutocapitalizationType type) { autocapitalization_ = type; }
  /// True while the caret is drawn (focused, no selection, in the visible blink phase).
  bool isCaretVisible() const;
  /// The caret's rectangle in the view's coordinates.
  virtual Rect caretRect() const = 0;

  // Responder
  bool keyPressed(const std::string& keyName) override;
  void insertText(const std::string& utf8) override;
  void setMarkedText(const std::string& text) override;
  void unmarkText() override;
  Rect caretRectInWindow() const override;

 protected:
  EditableText(const TextStyle& style, AutocapitalizationType autocapitalization);

  // what the view on top decides
  /// False while the view takes no keys or text (a read-only text view).
  virtual bool acceptsEdits() const { return true; }
  /// Asks the delegate about a user change; false refuses it.
  virtual bool textShouldChange(const TextChange& change) = 0;
  /// After an accepted user change; the last step, since a handler may close the screen.
  virtual void textDidChange() = 0;
  virtual void returnKeyPressed() = 0;
  /// Up (-1) or down (+1) pressed, shift held or not.
  virtual void moveCaretVertically(int lines, SelectionMode mode) = 0;
  /// What typed or pasted text becomes before it is proposed (a one-line field drops
  /// line breaks); unchanged by default.
  virtual std::string insertable(std::string replacement) const { return replacement; }
  /// After the caret or the text moved: scroll so that the caret shows.
  virtual void scrollCaretIntoView() = 0;
  /// The focus arrived or left (the delegate's didBeginEditing / didEndEditing).
  virtual void editingDidBegin() = 0;
  virtual void editingDidEnd() = 0;

  /// Replaces the text from code (no delegate); false when it was already that text.
  bool replaceText(std::string_view text);
  /// Shows `change` to the delegate and applies it; false when refused.
  bool proposeChange(const TextChange& change);
  /// After the caret or text changed: caret shown solid, scrolled into view, redrawn.
  void caretDidChange();
  /// The caret at byte `offset` of a layout drawn at `origin`: kCaretWidth wide, the
  /// line's height.
  static Rect caretRectIn(PangoLayout* layout, Point origin, std::size_t offset);
  /// Where the cursor stands before byte `offset` of the layout (layout coordinates, no
  /// width).
  static Rect cursorRect(PangoLayout* layout, std::size_t offset);

  void didBecomeFirstResponder() override;
  void didResignFirstResponder() override;

  TextEditing editing_;

 private:
  void restartBlinking();

  AutocapitalizationType autocapitalization_;
  bool caretOn_ = true;
  Timer blinkTimer_;
};

}  // namespace kit
