/*
 * Implements the label's setters, measuring and drawing. Setters for single properties write into
 * style_ through changeStyle, tagged as a size or a drawing change. textStyleDidChange sends size
 * changes to styleDidChange, which redraws and asks the superview to lay out again, while drawing
 * changes only redraw. Text, emphasis and whole styles call styleDidChange directly, and all
 * measuring goes through Canvas::measureText with the current style and emphasis.
 */
#include "kit/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kit {

Label::Label() {
  setUserInteractionEnabled(false);
}

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
}

// Delegating to Label() keeps user interaction off for labels built from text too.
Label::Label(std::string text) : Label() {
  text_ = std::move(text);
}

void Label::setText(std::string text) {
  // Equal text returns early, so neither a redraw nor a superview layout is requested.
  if (text_ == text) return;
  text_ = std::move(text);
  styleDidChange();
}

void Label::setNumberOfLines(int lines) {
  // Negative counts become 0, which means as many lines as needed, and the change is tagged size
  // because the line count changes the height.
  changeStyle(&TextStyle::numberOfLines, std::max(lines, 0), TextStyleChange::size);
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  changeStyle(&TextStyle::adjustsFontSizeToFitWidth, adjusts, TextStyleChange::size);
}

void Label::setMinimumScaleFactor(double factor) {
  // A factor such as 1.5 becomes 1 and -0.2 becomes 0.
  changeStyle(&TextStyle::minimumScaleFactor, std::clamp(factor, 0.0, 1.0), TextStyleChange::size);
}

void Label::setShadowColor(Color color) {
  changeStyle(&TextStyle::shadowColor, color, TextStyleChange::drawing);
}

void Label::setShadowOffset(Size offset) {
  changeStyle(&TextStyle::shadowOffset, offset, TextStyleChange::drawing);
}

void Label::setEmphasis(std::vector<TextEmphasis> emphasis) {
  if (emphasis_ == emphasis) return;
  emphasis_ = std::move(emphasis);
  styleDidChange();
}

void Label::setTextStyle(const TextStyle& style) {
  if (style_ == style) return;
  style_ = style;
  // A style set whole gets the same floor on numberOfLines as setNumberOfLines applies.
  style_.numberOfLines = std::max(style_.numberOfLines, 0);
  styleDidChange();
}

void Label::textStyleDidChange(TextStyleChange change) {
  // Only size changes can move the superview's layout; shadow changes need a redraw alone.
  if (change == TextStyleChange::size) {
    styleDidChange();
  } else {
    setNeedsDisplay();
  }
}

void Label::styleDidChange() {
  // The text's size may change too: a superview that sizes the label to fit lays out again.
  setNeedsDisplay();
  // A label without a superview only redraws.
  if (superview()) superview()->setNeedsLayout();
}

TextMetrics Label::displayedMetrics() const {
  // Measures at the current bounds width with the stored style, so the font size after shrinking
  // matches what draw would show.
  return Canvas::measureText(text_, style_, bounds().width(), emphasis_);
}

Size Label::sizeThatFits(Size size) const {
  // Empty text has zero size whatever the style.
  if (text_.empty()) return {};
  TextStyle natural = style_;
  natural.adjustsFontSizeToFitWidth = false;  // the natural size is the unshrunk text
  // A one-line label is measured with width 0 instead of the offered width, so its result does not
  // depend on `size`.
  double width = style_.numberOfLines == 1 ? 0 : size.width;
  Size measured = Canvas::measureText(text_, natural, width, emphasis_).size;
  // Rounded up so a fitted frame never cuts a fraction off: 40.2 by 20.5 becomes 41 by 21.
  return {std::ceil(measured.width), std::ceil(measured.height)};
}

EdgeInsets Label::drawingOutsets() const {
  if (text_.empty()) return {};
  // Glyphs (italics, emoji, accents) may reach past their line box by part of the size.
  double overhang = style_.font.size / 2;
  // The text is centred on the bounds, so half of any excess height spills past each edge: 50
  // points of text in 30-point bounds spill 10 each way.
  double overflow = std::max(0.0, (displayedMetrics().size.height - bounds().height()) / 2);
  double dx = std::abs(style_.shadowOffset.width), dy = std::abs(style_.shadowOffset.height);
  double vertical = overhang + overflow + dy, horizontal = overhang + dx;
  // With a 20-point font, a (2, -3) shadow and text that fits, vertical is 10 + 0 + 3 = 13 and
  // horizontal is 10 + 2 = 12, the same on both sides.
  return {vertical, horizontal, vertical, horizontal};
}

void Label::draw(Canvas& canvas, const Rect& bounds) {
  if (text_.empty()) return;
  canvas.drawText(text_, bounds, style_, emphasis_);
}

}  // namespace kit
