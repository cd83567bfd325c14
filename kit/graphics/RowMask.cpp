/*
 * Fills a single A8 mask row with per-column coverage and copies it down to every other row,
 * reusing the cached surface whenever the requested size has not changed. When the size changes, a
 * new surface is made through pixel_memory and the old one is released.
 */
#include "kit/graphics/RowMask.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/graphics/PixelMemory.h"

namespace kit {

namespace {

unsigned char coverageByte(double coverage) {
  if (!(coverage > 0)) return 0;  // also NaN
  // Values over 1 are clamped, then scaled and rounded: 0.5 gives lround(127.5) = 128.
  return static_cast<unsigned char>(std::lround(std::min(coverage, 1.0) * 255));
}

}  // namespace

cairo_surface_t* RowMask::fill(const PixelRect& pixels,
                               const std::function<double(double)>& coverage) {
  if (pixels.isEmpty()) return nullptr;
  cairo_surface_t* surface = surface_.get();
  // The origin plays no part in this check; only a change of size replaces the surface.
  if (!surface || cairo_image_surface_get_width(surface) != pixels.width ||
      cairo_image_surface_get_height(surface) != pixels.height) {
    surface_ = cairo_support::adoptSurface(
        pixel_memory::createImageSurface(CAIRO_FORMAT_A8, pixels.width, pixels.height));
    surface = surface_.get();
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      // A failed surface is dropped, so the next call tries again instead of reusing an error
      // surface.
      surface_.reset();
      return nullptr;
    }
  }
  // Flush before writing pixels directly, and mark them dirty afterwards so that Cairo sees the
  // new contents.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // The coverage callback runs once per column, never per pixel; rows 1 onward are memcpy'd from
  // row 0, and the stride padding is left untouched.
  for (int column = 0; column < pixels.width; ++column) {
    data[column] = coverageByte(coverage(pixels.x + column + 0.5));
  }
  for (int row = 1; row < pixels.height; ++row) {
    std::memcpy(data + static_cast<std::ptrdiff_t>(row) * stride, data,
                static_cast<std::size_t>(pixels.width));
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace kit
