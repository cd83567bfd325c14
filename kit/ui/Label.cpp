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

Label::Label(std::string text) : Label() {
  text_ = std::move(text);
}

void Label::setText(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  styleDidChange();
}

void Label::setFont(Font font) {
  if (style_.font == font) return;
  style_.font = font;
  styleDidChange();
}

void Label::setTextColor(Color color) {
  if (style_.color == color) return;
  style_.color = color;
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  if (style_.alignment == alignment) return;
  style_.alignment = alignment;
  setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  lines = std::max(lines, 0);
  if (style_.numberOfLines == lines) return;
  style_.numberOfLines = lines;
  styleDidChange();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  if (style_.adjustsFontSizeToFitWidth == adjusts) return;
  style_.adjustsFontSizeToFitWidth = adjusts;
  styleDidChange();
}

void Label::setMinimumScaleFactor(double factor) {
  factor = std::clamp(factor, 0.0, 1.0);
  if (style_.minimumScaleFactor == factor) return;
  style_.minimumScaleFactor = factor;
  styleDidChange();
}

void Label::setShadowColor(Color color) {
  if (style_.shadowColor == color) return;
  style_.shadowColor = color;
  setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
  if (style_.shadowOffset == offset) return;
  style_.shadowOffset = offset;
  setNeedsDisplay();
}

void Label::setEmphasis(std::vector<TextEmphasis> emphasis) {
  if (emphasis_ == emphasis) return;
  emphasis_ = std::move(emphasis);
  styleDidChange();
}

void Label::setTextStyle(const TextStyle& style) {
  if (style_ == style) return;
  style_ = style;
  style_.numberOfLines = std::max(style_.numberOfLines, 0);
  styleDidChange();
}

void Label::styleDidChange() {
  // The text's size may change too: a superview that sizes the label to fit lays out again.
  setNeedsDisplay();
  if (superview()) superview()->setNeedsLayout();
}

TextMetrics Label::displayedMetrics() const {
  return Canvas::measureText(text_, style_, bounds().width(), emphasis_);
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {};
  TextStyle natural = style_;
  natural.adjustsFontSizeToFitWidth = false;  // the natural size is the unshrunk text
  double width = style_.numberOfLines == 1 ? 0 : size.width;
  Size measured = Canvas::measureText(text_, natural, width, emphasis_).size;
  return {std::ceil(measured.width), std::ceil(measured.height)};
}

EdgeInsets Label::drawingOutsets() const {
  if (text_.empty()) return {};
  // Glyphs (italics, emoji, accents) may reach past their line box by part of the size.
  double overhang = style_.font.size / 2;
  double overflow = std::max(0.0, (displayedMetrics().size.height - bounds().height()) / 2);
  double dx = std::abs(style_.shadowOffset.width), dy = std::abs(style_.shadowOffset.height);
  double vertical = overhang + overflow + dy, horizontal = overhang + dx;
  return {vertical, horizontal, vertical, horizontal};
}

void Label::draw(Canvas& canvas, const Rect& bounds) {
  if (text_.empty()) return;
  canvas.drawText(text_, bounds, style_, emphasis_);
}

}  // namespace kit
