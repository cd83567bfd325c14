#pragma once
// A view that shows text: one style (font, colour and alignment, shared with the text
// field and text view through TextStyleProperties; line count, shrink-to-fit, shadow) and
// optionally one emphasised span drawn in another font. Labels take no touches, so a tap
// on a caption reaches the view under it.

#include <string>
#include <vector>

#include "kit/graphics/TextStyle.h"
#include "kit/ui/TextStyleProperties.h"
#include "kit/ui/View.h"

namespace kit {

class Label : public View, public TextStyleProperties {
 public:
  Label();
  explicit Label(const Rect& frame);
  explicit Label(std::string text);
  std::string className() const override { return "Label"; }

  /// The UTF-8 text.
  const std::string& text() const { return text_; }
  void setText(std::string text);
  /// Maximum number of lines (default 1; 0 means as many as the text needs).
  int numberOfLines() const { return style_.numberOfLines; }
  void setNumberOfLines(int lines);
  /// Shrinks the font (not below font size x minimumScaleFactor) until the text fits.
  bool adjustsFontSizeToFitWidth() const { return style_.adjustsFontSizeToFitWidth; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumScaleFactor() const { return style_.minimumScaleFactor; }
  void setMinimumScaleFactor(double factor);
  Color shadowColor() const { return style_.shadowColor; }
  void setShadowColor(Color color);
  Size shadowOffset() const { return style_.shadowOffset; }
  void setShadowOffset(Size offset);
  /// Spans drawn in another font (a bold name inside a sentence).
  const std::vector<TextEmphasis>& emphasis() const { return emphasis_; }
  void setEmphasis(std::vector<TextEmphasis> emphasis);
  /// Every text property at once, as the canvas takes it.
  const TextStyle& textStyle() const { return style_; }
  void setTextStyle(const TextStyle& style);

  /// The text laid out in the current bounds: the font size after shrinking, the lines.
  TextMetrics displayedMetrics() const;
  /// The text's natural size; multi-line labels wrap at `size`'s width.
  Size sizeThatFits(Size size) const override;
  void draw(Canvas& canvas, const Rect& bounds) override;
  /// Text taller than the bounds (it is centred on them), glyph overhangs and the shadow.
  EdgeInsets drawingOutsets() const override;

 protected:
  void textStyleDidChange(TextStyleChange change) override;

 private:
  void styleDidChange();

  std::string text_;
  std::vector<TextEmphasis> emphasis_;
};

}  // namespace kit
