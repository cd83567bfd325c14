#pragma once
// How a piece of text is laid out and drawn: font, colour, alignment, line count,
// shrink-to-fit and shadow. Shared by labels, buttons and the table cells.

#include <optional>
#include <string>
#include <string_view>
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

  /// The first occurrence of `part` in `text`, drawn in `font`; nothing when `part` is
  /// empty or not in `text` (the text then shows without emphasis).
  static std::optional<TextEmphasis> firstOccurrence(std::string_view text,
                                                     std::string_view part, Font font) {
    if (part.empty()) return std::nullopt;
    const std::size_t start = text.find(part);
    if (start == std::string_view::npos) return std::nullopt;
    return TextEmphasis{start, part.size(), font};
  }
};

}  // namespace kit
