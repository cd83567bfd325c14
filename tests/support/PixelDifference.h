#pragma once
// Where two pictures of one size differ, for tests that compare frames drawn two ways.

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kit/graphics/Image.h"

namespace test_support {

/// Where two frames of one size differ: the number of pixels and the box around them
/// ("" when every pixel matches).
inline std::string difference(const kit::Image& drawn, const kit::Image& whole) {
  if (drawn.widthPx() != whole.widthPx() || drawn.heightPx() != whole.heightPx()) return "size";
  cairo_surface_t* a = drawn.surface();
  cairo_surface_t* b = whole.surface();
  const int strideA = cairo_image_surface_get_stride(a);
  const int strideB = cairo_image_surface_get_stride(b);
  const auto* rowsA = cairo_image_surface_get_data(a);
  const auto* rowsB = cairo_image_surface_get_data(b);
  const std::size_t rowBytes = static_cast<std::size_t>(drawn.widthPx()) * 4;
  int count = 0, left = drawn.widthPx(), top = drawn.heightPx(), right = -1, bottom = -1;
  for (int y = 0; y < drawn.heightPx(); ++y) {
    const auto* rowA = rowsA + static_cast<std::ptrdiff_t>(y) * strideA;
    const auto* rowB = rowsB + static_cast<std::ptrdiff_t>(y) * strideB;
    if (std::memcmp(rowA, rowB, rowBytes) == 0) continue;
    for (int x = 0; x < drawn.widthPx(); ++x) {
      if (drawn.pixel(x, y) == whole.pixel(x, y)) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixel(s) in x " + std::to_string(left) + "-" +
         std::to_string(right) + ", y " + std::to_string(top) + "-" + std::to_string(bottom);
}

}  // namespace test_support
