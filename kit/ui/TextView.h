#pragma once
// A multi-line text, editable or read-only, that scrolls vertically: a finger dragged
// more than a few points moves the content (clamped to its ends); a tap on an editable
// text view gives it the keyboard focus and puts the caret there. Editing is the text
// field's (EditableText: graphemes, selection, clipboard, marked text, caret), with
// return inserting a line break and up/down moving between laid-out lines; the view
// scrolls to keep the caret in sight.

#include <functional>
#include <memory>
#include <string>

#include "kit/ui/EditableText.h"
#include "kit/ui/View.h"

typedef struct _PangoLayout PangoLayout;

namespace kit {

class TextLayout;

class TextView : public View, public EditableText {
 public:
  TextView();
  explicit TextView(const Rect& frame);
  ~TextView() override;
  std::string className() const override { return "TextView"; }

  /// A drag shorter than this (points) is a tap.
  static constexpr double kDragThreshold = 8;

  // delegate
  /// Asked before each user change; false refuses it.
  std::function<bool(TextView&, TextRange range, const std::string& replacement)> shouldChangeText;
  /// Runs after each accepted user change.
  std::function<void(TextView&)> didChange;
  std::function<void(TextView&)> didBeginEditing;
  std::function<void(TextView&)> didEndEditing;

  /// Replaces the text (no delegate call); the caret goes to the end.
  void setText(std::string text);
  // font, colour and alignment: TextStyleProperties
  /// Space between the bounds and the text (content inset).
  EdgeInsets textContainerInset() const { return inset_; }
  void setTextContainerInset(EdgeInsets inset);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable);

  // scrolling (selection and the caret: EditableText)
  /// The laid-out text plus the insets.
  Size contentSize() const;
  /// How far the content is scrolled (y only).
  Point contentOffset() const { return {0, offsetY_}; }
  /// Scrolls to `offset` (clamped to the content).
  void setContentOffset(Point offset);
  /// The caret's rectangle in the view's coordinates (scrolling included).
  Rect caretRect() const override;

  bool canBecomeFirstResponder() const override { return editable_; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;
  void draw(Canvas& canvas, const Rect& bounds) override;

 protected:
  View& responderView() override { return *this; }
  void didMoveToWindow() override;
  void boundsDidChange(const Rect& oldBounds) override;
  void textStyleDidChange(TextStyleChange change) override;

  // EditableText
  bool acceptsEdits() const override { return editable_; }
  bool textShouldChange(const TextChange& change) override;
  void textDidChange() override;
  /// Inserts a line break.
  void returnKeyPressed() override;
  /// Moves the caret one laid-out line up (-1) or down (+1).
  void moveCaretVertically(int lines, SelectionMode mode) override;
  /// Only while focused.
  void scrollCaretIntoView() override;
  void editingDidBegin() override;
  void editingDidEnd() override;

 private:
  double maxOffset() const;
  std::shared_ptr<const TextLayout> displayLayout() const;
  /// The layout's origin in view coordinates.
  Point layoutOrigin() const;
  /// The byte offset of the text under `point` (view coordinates).
  std::size_t offsetAt(Point point) const;
  void fillRange(Canvas& canvas, PangoLayout* layout, TextRange range, Color color,
                 bool underline) const;

  EdgeInsets inset_{8, 5, 8, 5};
  bool editable_ = true;
  double offsetY_ = 0;
  // the finger's drag
  Point touchStart_;
  double offsetAtTouchStart_ = 0;
  bool dragging_ = false;
};

}  // namespace kit
