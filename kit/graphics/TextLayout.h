#pragma once
// Text laid out by Pango for one text, style and width, shared from a cache so that a label
// redrawn unchanged costs only the glyph drawing.
//
// One point is one unit of the layout: sizes are absolute in points, glyph positions are not
// rounded and hinting is off, so a layout measured without a canvas draws the same at any
// scale. Colours and shadows are not part of the layout; changing them reuses it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/graphics/Canvas.h"

typedef struct _PangoLayout PangoLayout;

namespace kit {

class TextLayout {
 public:
  /// The layout of `text` in `width` points (0 = unconstrained), from the cache when possible.
  static std::shared_ptr<const TextLayout> make(std::string_view text, const TextStyle& style,
                                                double width,
                                                const std::vector<TextEmphasis>& emphasis = {});
  /// Drops every cached layout.
  static void clearCache();
  /// Number of cached layouts.
  static std::size_t cacheSize();

  explicit TextLayout(PangoLayout* layout, TextMetrics metrics);
  ~TextLayout();
  TextLayout(const TextLayout&) = delete;
  TextLayout& operator=(const TextLayout&) = delete;

  /// The Pango layout (owned by this object).
  PangoLayout* pangoLayout() const { return layout_; }
  /// Size, final font size and line count.
  const TextMetrics& metrics() const { return metrics_; }

 private:
  PangoLayout* layout_;
  TextMetrics metrics_;
};

}  // namespace kit
