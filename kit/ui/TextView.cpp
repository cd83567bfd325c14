/*
 * Draws, scrolls and hit-tests a multi-line editable text on top of the shared editing model. The
 * display text wraps to the view's width minus the container inset. layoutOrigin() shifts the text
 * up by offsetY_, the only scroll state, and every change of text, font size, inset or bounds
 * clamps offsetY_ to maxOffset(). A touch that moves past kDragThreshold scrolls; one that lifts
 * without dragging focuses the view and places the caret. Up and down keep the caret's x across
 * wrapped lines, and return proposes a line break that the delegate can refuse.
 */
#include "kit/ui/TextView.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/graphics/TextLayout.h"

namespace kit {

namespace {

double toPoints(int pangoUnits) {
  return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

// Rounds to the nearest unit: 1.5 points become 1536 units with a scale of 1024.
int toPango(double points) {
  return static_cast<int>(std::lround(points * PANGO_SCALE));
}

// The byte offset of `index` moved on by `trailing` characters.
std::size_t advanceCharacters(const std::string& text, int index, int trailing) {
  const char* start = text.c_str();
  return static_cast<std::size_t>(g_utf8_offset_to_pointer(start + index, trailing) - start);
}

TextStyle viewTextStyle() {
  TextStyle style;
  style.numberOfLines = 0;
  return style;
}

}  // namespace

TextView::TextView() : TextView(Rect::make(0, 0, 320, 200)) {}

// Text views clip their content, start with a white background and capitalize the first letter of
// each sentence.
TextView::TextView(const Rect& frame)
    : View(frame), EditableText(viewTextStyle(), AutocapitalizationType::sentences) {
  setClipsToBounds(true);
  setBackgroundColor(Color::whiteColor());
}

TextView::~TextView() = default;

// --- content and look

void TextView::setText(std::string text) {
  if (!replaceText(text)) return;
  // Shorter text can leave the old offset past the end, so it is pulled back to the new
  // maxOffset().
  offsetY_ = std::min(offsetY_, maxOffset());
  caretDidChange();
}

void TextView::textStyleDidChange(TextStyleChange change) {
  if (change == TextStyleChange::size) offsetY_ = std::min(offsetY_, maxOffset());
  setNeedsDisplay();
}

void TextView::setTextContainerInset(EdgeInsets inset) {
  if (inset_ == inset) return;
  inset_ = inset;
  offsetY_ = std::min(offsetY_, maxOffset());
  setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
  if (editable_ == editable) return;
  editable_ = editable;
  // A view that stops being editable gives up the keyboard focus.
  if (!editable_) resignFirstResponder();
  setNeedsDisplay();
}

// --- geometry and scrolling

std::shared_ptr<const TextLayout> TextView::displayLayout() const {
  // The wrap width is at least 1 point: a 10-point-wide view with 8-point left and right insets
  // still wraps at 1 rather than at a negative width.
  const double width = std::max(bounds().width() - inset_.left - inset_.right, 1.0);
  return TextLayout::make(editing_.displayText(), style_, width);
}

Point TextView::layoutOrigin() const {
  return {inset_.left, inset_.top - offsetY_};
}

Size TextView::contentSize() const {
  auto layout = displayLayout();
  PangoRectangle logical;
  pango_layout_get_extents(layout->pangoLayout(), nullptr, &logical);
  return {bounds().width(), toPoints(logical.height) + inset_.top + inset_.bottom};
}

double TextView::maxOffset() const {
  // For example, 500 points of content in a 200-point view can scroll at most 300; content shorter
  // than the view cannot scroll.
  return std::max(contentSize().height - bounds().height(), 0.0);
}

void TextView::setContentOffset(Point offset) {
  // Only y is used; the offset is clamped, and an unchanged offset causes no redraw.
  const double clamped = std::clamp(offset.y, 0.0, maxOffset());
  if (clamped == offsetY_) return;
  offsetY_ = clamped;
  setNeedsDisplay();
}

Rect TextView::caretRect() const {
  return caretRectIn(displayLayout()->pangoLayout(), layoutOrigin(), editing_.displayCaret());
}

void TextView::scrollCaretIntoView() {
  // Only a focused view follows its caret.
  if (!isFirstResponder()) return;
  const Rect caret = caretRect();
  double offset = offsetY_;
  if (caret.minY() < inset_.top) offset -= inset_.top - caret.minY();
  const double bottom = bounds().height() - inset_.bottom;
  // Scroll just far enough: with a 200-point view, an 8-point bottom inset and the caret's bottom
  // at 210, the offset grows by 18.
  if (caret.maxY() > bottom) offset += caret.maxY() - bottom;
  offsetY_ = std::clamp(offset, 0.0, maxOffset());
}

std::size_t TextView::offsetAt(Point point) const {
  auto layout = displayLayout();
  const Point origin = layoutOrigin();
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(layout->pangoLayout(), toPango(point.x - origin.x),
                           toPango(point.y - origin.y), &index, &trailing);
  // Pango's index plus the trailing characters gives the byte offset after the hit letter when the
  // touch lands on its right half.
  return advanceCharacters(editing_.text(), index, trailing);
}

void TextView::boundsDidChange(const Rect& oldBounds) {
  (void)oldBounds;
  offsetY_ = std::min(offsetY_, maxOffset());
}

// --- what the shared editing leaves to the text view

bool TextView::textShouldChange(const TextChange& change) {
  auto ask = shouldChangeText;
  return !ask || ask(*this, change.range, change.replacement);
}

void TextView::textDidChange() {
  if (auto callback = didChange) callback(*this);
}

void TextView::returnKeyPressed() {
  // Return inserts a line break over the selection through proposeChange(), so the delegate sees
  // it like any other edit.
  proposeChange({editing_.selectedRange(), "\n"});
}

void TextView::editingDidBegin() {
  if (auto callback = didBeginEditing) callback(*this);
}

void TextView::editingDidEnd() {
  if (auto callback = didEndEditing) callback(*this);
}

void TextView::didMoveToWindow() {
  responderWindowDidChange();
}

void TextView::moveCaretVertically(int lines, SelectionMode mode) {
  auto layout = displayLayout();
  PangoLayout* pango = layout->pangoLayout();
  int line = 0, x = 0;
  // This finds the caret's line and its x in Pango units; the x is reused on the target line so
  // moving up or down keeps the same column.
  pango_layout_index_to_line_x(pango, static_cast<int>(editing_.caret()), FALSE, &line, &x);
  const int target = line + lines;
  // Moving past the first or last line goes to the start or end of the text.
  if (target < 0) {
    editing_.moveToStart(mode);
    return;
  }
  if (target >= pango_layout_get_line_count(pango)) {
    editing_.moveToEnd(mode);
    return;
  }
  int index = 0, trailing = 0;
  pango_layout_line_x_to_index(pango_layout_get_line_readonly(pango, target), x, &index, &trailing);
  editing_.moveTo(advanceCharacters(editing_.text(), index, trailing), mode);
}

// --- touches: a drag scrolls, a tap focuses and places the caret

void TextView::touchesBegan(const Touch& touch) {
  touchStart_ = touch.locationIn(*this);
  offsetAtTouchStart_ = offsetY_;
  dragging_ = false;
}

void TextView::touchesMoved(const Touch& touch) {
  const double dy = touch.locationIn(*this).y - touchStart_.y;
  // Movement under kDragThreshold still counts as a tap. Once the threshold is crossed, the touch
  // drags until the next touch begins, even if it comes back.
  if (!dragging_ && std::abs(dy) < kDragThreshold) return;
  dragging_ = true;
  // Dragging down by 30 points lowers the offset by 30 and shows earlier text; setContentOffset()
  // clamps the result.
  setContentOffset({0, offsetAtTouchStart_ - dy});
}

void TextView::touchesEnded(const Touch& touch) {
  // A drag, or a touch on a read-only view, leaves the focus and the caret alone.
  if (dragging_ || !editable_) return;
  if (!becomeFirstResponder()) return;
  // Marked text is dropped before hit-testing, so offsetAt() measures the text without the
  // composition.
  editing_.unmarkText();
  editing_.moveTo(offsetAt(touch.locationIn(*this)), SelectionMode::move);
  caretDidChange();
}

void TextView::touchesCancelled(const Touch& touch) {
  (void)touch;
  dragging_ = false;
}

// --- drawing

void TextView::draw(Canvas& canvas, const Rect& bounds) {
  (void)bounds;
  auto layout = displayLayout();
  PangoLayout* pango = layout->pangoLayout();
  const Point origin = layoutOrigin();
  if (isFirstResponder() && editing_.hasSelection() && !editing_.hasMarkedText()) {
    // The selection is filled before the text so the letters stay on top; it is hidden while
    // marked text stands in its place.
    fillRange(canvas, pango, editing_.selectedRange(), tintColor().withAlpha(0.2), false);
  }
  cairo_t* cr = canvas.context();
  cairo_new_path(cr);
  cairo_move_to(cr, origin.x, origin.y);
  cairo_set_source_rgba(cr, style_.color.r, style_.color.g, style_.color.b, style_.color.a);
  pango_cairo_show_layout(cr, pango);
  if (editing_.hasMarkedText()) {
    fillRange(canvas, pango, editing_.markedDisplayRange(), style_.color, true);
  }
  if (isCaretVisible()) canvas.fillRect(caretRect(), tintColor());
}

// Fills (or underlines) the parts of each laid-out line that `range` covers.
void TextView::fillRange(Canvas& canvas, PangoLayout* layout, TextRange range, Color color,
                         bool underline) const {
  const Point origin = layoutOrigin();
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  do {
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    const auto lineStart = static_cast<std::size_t>(line->start_index);
    const std::size_t lineEnd = lineStart + static_cast<std::size_t>(line->length);
    const std::size_t start = std::max(range.location, lineStart);
    const std::size_t end = std::min(range.end(), lineEnd);
    // Lines the range does not touch are skipped. A range [5, 12) against a line [8, 15) is cut to
    // [8, 12). A non-empty range ending exactly at a line's start gives start == end there and is
    // skipped. An empty range still yields a zero-width part on the line it begins.
    if (start > end || (start == end && !(range.empty() && start == lineStart))) continue;
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(iter, &top, &bottom);
    int* ranges = nullptr;
    int count = 0;
    // Pango returns pairs of x positions, one pair per piece of the line the range covers; the
    // array is freed with g_free.
    pango_layout_line_get_x_ranges(line, static_cast<int>(start), static_cast<int>(end), &ranges,
                                   &count);
    for (int i = 0; i < count; ++i) {
      const double x0 = origin.x + toPoints(ranges[2 * i]);
      const double x1 = origin.x + toPoints(ranges[2 * i + 1]);
      const double y0 = origin.y + toPoints(top), y1 = origin.y + toPoints(bottom);
      // A fill covers the line's full height; an underline is a 1-point strip at its bottom.
      canvas.fillRect(
          underline ? Rect::make(x0, y1 - 1, x1 - x0, 1) : Rect::make(x0, y0, x1 - x0, y1 - y0),
          color);
    }
    g_free(ranges);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
}

}  // namespace kit
