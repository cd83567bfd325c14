#include "kit/ui/TextView.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/graphics/TextLayout.h"
#include "kit/ui/TextField.h"

namespace kit {

namespace {

constexpr double kCaretWidth = 2;

double toPoints(int pangoUnits) {
  return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

int toPango(double points) {
  return static_cast<int>(std::lround(points * PANGO_SCALE));
}

Rect cursorRect(PangoLayout* layout, std::size_t index) {
  PangoRectangle strong;
  pango_layout_get_cursor_pos(layout, static_cast<int>(index), &strong, nullptr);
  return Rect::make(toPoints(strong.x), toPoints(strong.y), 0, toPoints(strong.height));
}

// The byte offset of `index` moved on by `trailing` characters.
std::size_t advanceCharacters(const std::string& text, int index, int trailing) {
  const char* start = text.c_str();
  return static_cast<std::size_t>(g_utf8_offset_to_pointer(start + index, trailing) - start);
}

}  // namespace

TextView::TextView() : TextView(Rect::make(0, 0, 320, 200)) {}

TextView::TextView(const Rect& frame) : View(frame) {
  style_.numberOfLines = 0;
  setClipsToBounds(true);
  setBackgroundColor(Color::whiteColor());
}

TextView::~TextView() = default;

// --- content and look

void TextView::setText(std::string text) {
  if (text == editing_.text() && !editing_.hasMarkedText()) return;
  editing_.setText(text);
  offsetY_ = std::min(offsetY_, maxOffset());
  caretDidChange();
}

void TextView::setFont(Font font) {
  if (style_.font == font) return;
  style_.font = font;
  offsetY_ = std::min(offsetY_, maxOffset());
  setNeedsDisplay();
}

void TextView::setTextColor(Color color) {
  if (style_.color == color) return;
  style_.color = color;
  setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  if (style_.alignment == alignment) return;
  style_.alignment = alignment;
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
  if (!editable_) resignFirstResponder();
  setNeedsDisplay();
}

void TextView::setSelectedRange(TextRange range) {
  editing_.setSelectedRange(range);
  caretDidChange();
}

// --- geometry and scrolling

std::shared_ptr<const TextLayout> TextView::displayLayout() const {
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
  return std::max(contentSize().height - bounds().height(), 0.0);
}

void TextView::setContentOffset(Point offset) {
  const double clamped = std::clamp(offset.y, 0.0, maxOffset());
  if (clamped == offsetY_) return;
  offsetY_ = clamped;
  setNeedsDisplay();
}

Rect TextView::caretRect() const {
  auto layout = displayLayout();
  const Point origin = layoutOrigin();
  const Rect cursor = cursorRect(layout->pangoLayout(), editing_.displayCaret());
  return Rect::make(origin.x + cursor.minX() - kCaretWidth / 2, origin.y + cursor.minY(),
                    kCaretWidth, cursor.height());
}

void TextView::scrollCaretIntoView() {
  if (!isFirstResponder()) return;
  const Rect caret = caretRect();
  double offset = offsetY_;
  if (caret.minY() < inset_.top) offset -= inset_.top - caret.minY();
  const double bottom = bounds().height() - inset_.bottom;
  if (caret.maxY() > bottom) offset += caret.maxY() - bottom;
  offsetY_ = std::clamp(offset, 0.0, maxOffset());
}

std::size_t TextView::offsetAt(Point point) const {
  auto layout = displayLayout();
  const Point origin = layoutOrigin();
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(layout->pangoLayout(), toPango(point.x - origin.x),
                           toPango(point.y - origin.y), &index, &trailing);
  return advanceCharacters(editing_.text(), index, trailing);
}

void TextView::boundsDidChange(const Rect& oldBounds) {
  (void)oldBounds;
  offsetY_ = std::min(offsetY_, maxOffset());
}

// --- responder

bool TextView::keyPressed(const std::string& keyName) {
  if (!editable_) return false;
  auto protector = weak_from_this().lock();   // a delegate may close the view's screen
  if (editing_.hasMarkedText()) return true;  // the input method owns the keys
  if (keyName == "return") {
    proposeChange({editing_.selectedRange(), "\n"});
    return true;
  }
  const bool extend = keyName.starts_with("shift+");
  const std::string_view key = std::string_view(keyName).substr(extend ? 6 : 0);
  if (key == "up" || key == "down") {
    moveVertically(key == "up" ? -1 : 1, extend ? SelectionMode::extend : SelectionMode::move);
    caretDidChange();
    return true;
  }
  const bool used = editing_.performKey(
      keyName, [this](const TextChange& change) { return proposeChange(change); });
  if (used) caretDidChange();
  return used;
}

void TextView::insertText(const std::string& utf8) {
  if (!editable_) return;
  auto protector = weak_from_this().lock();
  editing_.unmarkText();
  proposeChange({editing_.selectedRange(),
                 TextEditing::autocapitalize(editing_.text(), editing_.selectedRange().location,
                                             utf8, autocapitalization_)});
  caretDidChange();
}

void TextView::setMarkedText(const std::string& text) {
  if (text.empty()) {
    unmarkText();
    return;
  }
  editing_.setMarkedText(text);
  caretDidChange();
}

void TextView::unmarkText() {
  if (!editing_.hasMarkedText()) return;
  editing_.unmarkText();
  caretDidChange();
}

Rect TextView::caretRectInWindow() const {
  const Rect caret = caretRect();
  return {convertToWindow(caret.origin), caret.size};
}

void TextView::didBecomeFirstResponder() {
  caretOn_ = true;
  restartBlinking();
  scrollCaretIntoView();
  setNeedsDisplay();
  if (auto callback = didBeginEditing) callback(*this);
}

void TextView::didResignFirstResponder() {
  blinkTimer_.invalidate();
  setNeedsDisplay();
  if (auto callback = didEndEditing) callback(*this);
}

void TextView::didMoveToWindow() {
  responderWindowDidChange();
}

bool TextView::proposeChange(const TextChange& change) {
  if (auto ask = shouldChangeText; ask && !ask(*this, change.range, change.replacement)) {
    return false;
  }
  editing_.apply(change);
  caretDidChange();
  if (auto callback = didChange) callback(*this);  // last: it may close the screen
  return true;
}

void TextView::moveVertically(int lines, SelectionMode mode) {
  auto layout = displayLayout();
  PangoLayout* pango = layout->pangoLayout();
  int line = 0, x = 0;
  pango_layout_index_to_line_x(pango, static_cast<int>(editing_.caret()), FALSE, &line, &x);
  const int target = line + lines;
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

void TextView::caretDidChange() {
  caretOn_ = true;
  if (isFirstResponder()) restartBlinking();
  scrollCaretIntoView();
  setNeedsDisplay();
}

void TextView::restartBlinking() {
  // The timer dies with the view, so it never outlives `this`.
  blinkTimer_ = Timer::repeating(TextField::kCaretBlinkInterval, [this] {
    caretOn_ = !caretOn_;
    setNeedsDisplay();
  });
}

bool TextView::isCaretVisible() const {
  return isFirstResponder() && caretOn_ && !editing_.hasSelection();
}

// --- touches: a drag scrolls, a tap focuses and places the caret

void TextView::touchesBegan(const Touch& touch) {
  touchStart_ = touch.locationIn(*this);
  offsetAtTouchStart_ = offsetY_;
  dragging_ = false;
}

void TextView::touchesMoved(const Touch& touch) {
  const double dy = touch.locationIn(*this).y - touchStart_.y;
  if (!dragging_ && std::abs(dy) < kDragThreshold) return;
  dragging_ = true;
  setContentOffset({0, offsetAtTouchStart_ - dy});
}

void TextView::touchesEnded(const Touch& touch) {
  if (dragging_ || !editable_) return;
  if (!becomeFirstResponder()) return;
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
    if (start > end || (start == end && !(range.empty() && start == lineStart))) continue;
    int top = 0, bottom = 0;
    pango_layout_iter_get_line_yrange(iter, &top, &bottom);
    int* ranges = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(line, static_cast<int>(start), static_cast<int>(end), &ranges,
                                   &count);
    for (int i = 0; i < count; ++i) {
      const double x0 = origin.x + toPoints(ranges[2 * i]);
      const double x1 = origin.x + toPoints(ranges[2 * i + 1]);
      const double y0 = origin.y + toPoints(top), y1 = origin.y + toPoints(bottom);
      canvas.fillRect(
          underline ? Rect::make(x0, y1 - 1, x1 - x0, 1) : Rect::make(x0, y0, x1 - x0, y1 - y0),
          color);
    }
    g_free(ranges);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
}

}  // namespace kit
