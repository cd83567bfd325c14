#pragma once
// How a piece of text is laid out and drawn: font, colour, alignment, line count,
// shrink-to-fit and shadow. Shared by labels, buttons and the table cells.

#include <optional>
#include <string>
#include <vector>

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

namespace kit {

enum class TextAlignment { left, center, right };

struct TextStyle {
  Font font;
  Color color = Color::black();
  TextAlignment alignment = TextAlignment::left;
  /// Maximum number of lines; 0 means unlimited. Text past the last line is cut with "…".
  int numberOfLines = 1;
  /// Shrink the font (down to font.size * minimumScaleFactor) until the text fits the width.
  bool adjustsFontSizeToFitWidth = false;
  double minimumScaleFactor = 0.5;
  /// Drawn under the text when the colour is not clear.
  Color shadowColor = Color::clear();
  Size shadowOffset{0, -1};
  bool operator==(const TextStyle&) const = default;
};

/// A span of the text (byte offsets into UTF-8) drawn with another font (e.g. semibold).
struct TextEmphasis {
  std::size_t start = 0;
  std::size_t length = 0;
  Font font;
  bool operator==(const TextEmphasis&) const = default;
};

}  // namespace kit
