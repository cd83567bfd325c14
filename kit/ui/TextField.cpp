/*
 * Draws a one-line field on top of the shared editing model and decides where its text sits. The
 * display text is laid out left-aligned. layoutOrigin() centres it vertically, then either aligns
 * it in textRect() or, when it is wider than the room, shifts it left by scrollOffset_.
 * scrollCaretIntoView() keeps that offset so the caret stays in view, and it reruns whenever the
 * border, the clear button mode, the font size or the bounds change the room. A touch either hits
 * the clear button, which proposes deleting everything, or focuses the field and places the caret.
 */
#include "kit/ui/TextField.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <utility>

#include "kit/graphics/TextLayout.h"

namespace kit {

namespace {

constexpr double kBorderPadding = 7;  // text inset inside a rounded border
constexpr double kClearButtonSize = 19;
constexpr double kClearButtonArea = 28;  // the right-hand strip the clear button takes
constexpr double kClearButtonSlop = 8;   // a finger is wider than the drawn circle
const Color kPlaceholderColor = Color::rgb(60, 60, 67, 0.3);
const Color kBorderColor = Color::rgb(60, 60, 67, 0.29);
const Color kClearButtonColor = Color::rgb(60, 60, 67, 0.3);

// Pango measures in units of PANGO_SCALE per point; with a scale of 1024, 2048 units are 2 points.
double toPoints(int pangoUnits) {
  return static_cast<double>(pangoUnits) / PANGO_SCALE;
}

// The layout's logical rectangle (no ink extents are asked for), in points; its width and height
// are what centring and scrolling measure.
Rect logicalExtents(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return Rect::make(toPoints(logical.x), toPoints(logical.y), toPoints(logical.width),
                    toPoints(logical.height));
}

void setSource(cairo_t* cr, const Color& color) {
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

// One-line fields show line breaks of pasted text as blanks.
std::string withoutLineBreaks(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CRLF pair becomes one blank: the \r is skipped and the \n after it turns into a blank, so
    // "a\r\nb" gives "a b"; a lone \r or \n also becomes a blank.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i] == '\n' || text[i] == '\r' ? ' ' : text[i]);
  }
  return out;
}

// Never cut with an ellipsis: the field scrolls instead.
TextStyle fieldTextStyle() {
  TextStyle style;
  style.numberOfLines = 0;
  return style;
}

}  // namespace

// The default frame is 200 by 34 points.
TextField::TextField() : TextField(Rect::make(0, 0, 200, 34)) {}

// Fields start with no autocapitalization.
TextField::TextField(const Rect& frame)
    : Control(frame), EditableText(fieldTextStyle(), AutocapitalizationType::none) {}

TextField::~TextField() = default;

// --- content and look

void TextField::setText(std::string text) {
  // caretDidChange() runs only when replaceText() reports a change.
  if (replaceText(text)) caretDidChange();
}

void TextField::setPlaceholder(std::string placeholder) {
  if (placeholder_ == placeholder) return;
  placeholder_ = std::move(placeholder);
  setNeedsDisplay();
}

void TextField::textStyleDidChange(TextStyleChange change) {
  // A new font changes the text's width, so the scroll offset is recomputed; a colour or alignment
  // change only needs a redraw.
  if (change == TextStyleChange::size) scrollCaretIntoView();
  setNeedsDisplay();
}

void TextField::setBorderStyle(TextFieldBorderStyle style) {
  if (borderStyle_ == style) return;
  borderStyle_ = style;
  // The border changes textRect()'s padding, and with it the room the caret must stay within.
  scrollCaretIntoView();
  setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
  if (clearButtonMode_ == mode) return;
  clearButtonMode_ = mode;
  // textRect() reserves the clear button's strip whenever the mode is not never, so the room
  // changes with the mode.
  scrollCaretIntoView();
  setNeedsDisplay();
}

// --- what the shared editing leaves to the field

void TextField::moveCaretVertically(int lines, SelectionMode mode) {
  // Any upward count goes to the start; zero or any downward count goes to the end.
  if (lines < 0) {
    editing_.moveToStart(mode);
  } else {
    editing_.moveToEnd(mode);
  }
}

std::string TextField::insertable(std::string replacement) const {
  return withoutLineBreaks(std::move(replacement));
}

void TextField::editingDidBegin() {
  // The callback is copied into a local before it is called, so reassigning didBeginEditing while
  // it runs does not destroy it.
  if (auto callback = didBeginEditing) callback(*this);
}

void TextField::editingDidEnd() {
  if (auto callback = didEndEditing) callback(*this);
}

void TextField::didMoveToWindow() {
  responderWindowDidChange();
}

void TextField::boundsDidChange(const Rect& oldBounds) {
  (void)oldBounds;
  scrollCaretIntoView();
}

// --- edits

bool TextField::textShouldChange(const TextChange& change) {
  // With no delegate set, every change is accepted.
  auto ask = shouldChangeCharacters;
  return !ask || ask(*this, change.range, change.replacement);
}

void TextField::textDidChange() {
  sendActions(ControlEvent::editingChanged);
}

void TextField::returnKeyPressed() {
  // Without shouldReturn, the return goes straight to returnPressed.
  if (auto ask = shouldReturn; ask && !ask(*this)) return;
  if (auto callback = returnPressed) callback(*this);
}

// --- geometry

bool TextField::showsClearButton() const {
  // With neither text nor marked text there is nothing to clear, so no mode shows the button.
  if (editing_.text().empty() && !editing_.hasMarkedText()) return false;
  switch (clearButtonMode_) {
    case TextFieldViewMode::never:
      return false;
    case TextFieldViewMode::whileEditing:
      return isFirstResponder();
    case TextFieldViewMode::unlessEditing:
      return !isFirstResponder();
    case TextFieldViewMode::always:
      return true;
  }
  return false;
}

Rect TextField::clearButtonRect() const {
  if (!showsClearButton()) return {};
  const Rect area = bounds();
  // The rounded border pulls the button 6 points in from the right edge, and the circle is centred
  // in the 28-point strip. For a 200-point rounded field its x is 200 − 6 − 23.5 = 170.5 and its
  // centre is 180, the middle of the strip from 166 to 194.
  const double right = borderStyle_ == TextFieldBorderStyle::roundedRect ? 6 : 0;
  return Rect::make(area.maxX() - right - (kClearButtonArea + kClearButtonSize) / 2,
                    area.midY() - kClearButtonSize / 2, kClearButtonSize, kClearButtonSize);
}

Rect TextField::textRect() const {
  const double padding = borderStyle_ == TextFieldBorderStyle::roundedRect ? kBorderPadding : 0;
  EdgeInsets insets{0, padding, 0, padding};
  // The strip is reserved whenever the mode is not never, even while the button is hidden, so the
  // text keeps its place when the button appears. With a rounded border the right inset is 7 + 28
  // − 3.5 = 31.5 points; without a border it is 28.
  if (clearButtonMode_ != TextFieldViewMode::never) insets.right += kClearButtonArea - padding / 2;
  return bounds().inset(insets);
}

std::shared_ptr<const TextLayout> TextField::displayLayout() const {
  TextStyle style = style_;
  style.alignment = TextAlignment::left;  // placed by layoutOrigin(), which also scrolls
  return TextLayout::make(editing_.displayText(), style, 0);
}

Point TextField::layoutOrigin(PangoLayout* layout) const {
  const Rect area = textRect();
  const Rect extents = logicalExtents(layout);
  const double y = area.midY() - extents.height() / 2;
  // One caret width is kept free so that a caret after the last letter still fits.
  const double room = area.width() - kCaretWidth;
  // Text wider than the room ignores the alignment and is shifted left by the scroll offset.
  if (extents.width() > room) return {area.minX() - scrollOffset_, y};
  switch (style_.alignment) {
    case TextAlignment::left:
      return {area.minX(), y};
    case TextAlignment::center:
      // For example, a 100-point text in 150 points of room starts 25 points in.
      return {area.minX() + (room - extents.width()) / 2, y};
    case TextAlignment::right:
      return {area.minX() + room - extents.width(), y};
  }
  return {area.minX(), y};
}

Rect TextField::caretRect() const {
  auto layout = displayLayout();
  return caretRectIn(layout->pangoLayout(), layoutOrigin(layout->pangoLayout()),
                     editing_.displayCaret());
}

void TextField::scrollCaretIntoView() {
  auto layout = displayLayout();
  const double textWidth = logicalExtents(layout->pangoLayout()).width();
  const double room = textRect().width() - kCaretWidth;
  // Text that fits needs no scrolling. A text rectangle no wider than the caret has no room to
  // scroll within, so the offset also goes back to 0.
  if (textWidth <= room || room <= 0) {
    scrollOffset_ = 0;
    return;
  }
  // The caret's x in layout coordinates, which are the coordinates scrollOffset_ is measured in.
  const double caretX = cursorRect(layout->pangoLayout(), editing_.displayCaret()).minX();
  // Scroll only as far as needed: left when the caret is before the visible part, right when it is
  // past it. With 300 points of text, 150 of room, offset 0 and the caret at 250, the offset
  // becomes 100.
  if (caretX < scrollOffset_) scrollOffset_ = caretX;
  if (caretX > scrollOffset_ + room) scrollOffset_ = caretX - room;
  // The clamp stops the text's end from pulling away from the right edge; with the numbers above
  // the offset never exceeds 150.
  scrollOffset_ = std::clamp(scrollOffset_, 0.0, textWidth - room);
}

Size TextField::sizeThatFits(Size size) const {
  // The height is that of one empty line in the current font plus the border padding above and
  // below; the proposed width is kept.
  auto layout = TextLayout::make("", style_, 0);
  const double padding = borderStyle_ == TextFieldBorderStyle::roundedRect ? kBorderPadding : 0;
  return {size.width, logicalExtents(layout->pangoLayout()).height() + 2 * padding};
}

// --- touches

bool TextField::beginTracking(const Touch& touch) {
  const Rect clear = clearButtonRect();
  // The hit area is the circle widened by the slop on every side. Tracking always starts, whether
  // or not the button was hit.
  trackingClearButton_ =
      !clear.isEmpty() &&
      clear.inset(EdgeInsets::all(-kClearButtonSlop)).contains(touch.locationIn(*this));
  return true;
}

void TextField::endTracking(const Touch& touch) {
  const Point location = touch.locationIn(*this);
  // A touch lifted outside the field does nothing, not even clearing.
  if (!bounds().contains(location)) return;
  if (trackingClearButton_) {
    trackingClearButton_ = false;
    const Rect clear = clearButtonRect().inset(EdgeInsets::all(-kClearButtonSlop));
    // Clearing selects everything and proposes an empty replacement, so the delegate can still
    // refuse it, and the field does not take the focus. A touch that began on the button but
    // lifted off it falls through to placing the caret.
    if (clear.contains(location)) {
      editing_.unmarkText();
      editing_.selectAll();
      proposeChange({editing_.selectedRange(), ""});
      return;
    }
  }
  if (!becomeFirstResponder()) return;
  // Marked text is dropped first, so the hit test below runs on the layout without the
  // composition.
  editing_.unmarkText();
  auto layout = displayLayout();
  const Point origin = layoutOrigin(layout->pangoLayout());
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(
      layout->pangoLayout(), static_cast<int>((location.x - origin.x) * PANGO_SCALE),
      static_cast<int>((location.y - origin.y) * PANGO_SCALE), &index, &trailing);
  const char* text = editing_.text().c_str();
  // trailing counts characters up to the far edge of the hit letter, so a touch on a letter's
  // right half puts the caret after it; moveTo() then snaps to a grapheme boundary.
  const char* hit = g_utf8_offset_to_pointer(text + index, trailing);
  editing_.moveTo(static_cast<std::size_t>(hit - text), SelectionMode::move);
  caretDidChange();
}

// --- drawing

void TextField::draw(Canvas& canvas, const Rect& bounds) {
  drawBorder(canvas, bounds);
  canvas.save();
  const Rect area = textRect();
  // The clip is the text rectangle widened by one caret width on each side. It hides scrolled-off
  // text but keeps a caret at either edge visible.
  canvas.clipRoundedRect(Rect::make(area.minX() - kCaretWidth, bounds.minY(),
                                    area.width() + 2 * kCaretWidth, bounds.height()),
                         0);
  const std::string shown = editing_.displayText();
  // The placeholder is drawn on one line, and only while nothing is shown, not even marked text.
  if (shown.empty() && !placeholder_.empty()) {
    TextStyle placeholderStyle = style_;
    placeholderStyle.color = kPlaceholderColor;
    placeholderStyle.numberOfLines = 1;
    canvas.drawText(placeholder_, area, placeholderStyle);
  }
  auto layout = displayLayout();
  PangoLayout* pango = layout->pangoLayout();
  const Point origin = layoutOrigin(pango);
  // The selection is filled before the text so the letters stay on top of it.
  if (isFirstResponder()) drawSelection(canvas, pango, origin);
  if (!shown.empty()) {
    cairo_t* cr = canvas.context();
    cairo_new_path(cr);
    cairo_move_to(cr, origin.x, origin.y);
    setSource(cr, style_.color);
    pango_cairo_show_layout(cr, pango);
  }
  drawMarkedUnderline(canvas, pango, origin);
  if (isCaretVisible()) canvas.fillRect(caretRect(), tintColor());
  canvas.restore();
  // The clear button is drawn after restore() because it lies in the strip outside the clip.
  drawClearButton(canvas);
}

void TextField::drawBorder(Canvas& canvas, const Rect& bounds) const {
  if (borderStyle_ != TextFieldBorderStyle::roundedRect) return;
  canvas.fillRoundedRect(bounds, 6, Color::whiteColor());
  // The path is inset by half the 0.5-point line width, so the stroke lies inside the bounds.
  canvas.strokeRoundedRect(bounds.inset(EdgeInsets::all(0.25)), 6, 0.5, kBorderColor);
}

void TextField::drawSelection(Canvas& canvas, PangoLayout* layout, Point origin) const {
  // The selection is hidden while composing: its offsets refer to text_, and the marked text
  // stands in its place.
  if (!editing_.hasSelection() || editing_.hasMarkedText()) return;
  const TextRange range = editing_.selectedRange();
  const Rect start = cursorRect(layout, range.location);
  const Rect end = cursorRect(layout, range.end());
  // One rectangle spans from the start cursor position to the end one, as tall as the cursor at
  // the start.
  canvas.fillRect(Rect::make(origin.x + start.minX(), origin.y + start.minY(),
                             end.minX() - start.minX(), start.height()),
                  tintColor().withAlpha(0.2));
}

void TextField::drawMarkedUnderline(Canvas& canvas, PangoLayout* layout, Point origin) const {
  const TextRange marked = editing_.markedDisplayRange();
  if (marked.empty()) return;
  const Rect start = cursorRect(layout, marked.location);
  const Rect end = cursorRect(layout, marked.end());
  // A 1-point line in the text colour runs along the bottom of the marked text's cursor
  // rectangles.
  canvas.fillRect(Rect::make(origin.x + start.minX(), origin.y + start.maxY() - 1,
                             end.minX() - start.minX(), 1),
                  style_.color);
}

void TextField::drawClearButton(Canvas& canvas) const {
  const Rect circle = clearButtonRect();
  if (circle.isEmpty()) return;
  canvas.fillEllipse(circle, kClearButtonColor);
  cairo_t* cr = canvas.context();
  // Each arm reaches 18% of the diameter from the centre, about 3.4 points for the 19-point
  // circle, so the cross is about 6.8 points across.
  const double arm = circle.width() * 0.18;
  cairo_new_path(cr);
  cairo_move_to(cr, circle.midX() - arm, circle.midY() - arm);
  cairo_line_to(cr, circle.midX() + arm, circle.midY() + arm);
  cairo_move_to(cr, circle.midX() + arm, circle.midY() - arm);
  cairo_line_to(cr, circle.midX() - arm, circle.midY() + arm);
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setSource(cr, Color::whiteColor());
  cairo_stroke(cr);
}

}  // namespace kit
