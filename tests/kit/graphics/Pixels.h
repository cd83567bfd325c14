/*
 * Helpers for the drawing tests to build and read images in Cairo's premultiplied ARGB32 layout,
 * where each 32-bit pixel holds alpha in the top byte, then red, green and blue. makeImage writes
 * such values straight into an image's surface, and the channel accessors and near take them
 * apart.
 */
#pragma once
// Reading premultiplied ARGB pixels in the drawing tests.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>

#include "kit/graphics/Image.h"

namespace pixels {

inline int alpha(std::uint32_t p) {
  return static_cast<int>(p >> 24);
}
inline int red(std::uint32_t p) {
  return static_cast<int>((p >> 16) & 0xFF);
}
inline int green(std::uint32_t p) {
  return static_cast<int>((p >> 8) & 0xFF);
}
inline int blue(std::uint32_t p) {
  return static_cast<int>(p & 0xFF);
}

/// True when every channel of `p` lies within `tolerance` of `expected`.
inline bool near(std::uint32_t p, std::uint32_t expected, int tolerance = 2) {
  // Walks the four 8-bit channels from blue at shift 0 up to alpha at shift 24; e.g. 0xFF0A0000
  // against kRed differs by 245 in red, far past the default tolerance of 2.
  for (int shift = 0; shift < 32; shift += 8) {
    int a = static_cast<int>((p >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

/// A picture whose pixels come from `colorAt(x, y)` (premultiplied ARGB).
template <typename ColorAt>
kit::Image makeImage(int width, int height, ColorAt colorAt, double scale = 1.0) {
  kit::Image image = kit::Image::filled(width, height, 0, scale);
  cairo_surface_t* surface = image.surface();
  // Cairo needs a flush before its data is touched directly and mark_dirty after, or cached
  // drawing state could disagree with the written bytes; rows are addressed by y * stride because
  // the stride can exceed width * 4.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < width; ++x) row[x] = colorAt(x, y);
  }
  cairo_surface_mark_dirty(surface);
  return image;
}

constexpr std::uint32_t kClear = 0x00000000;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;
constexpr std::uint32_t kBlack = 0xFF000000;

}  // namespace pixels
