/*
 * Gives the drawing code shared ownership of Cairo surfaces through `shared_ptr` with
 * `cairo_surface_destroy` as the deleter. It also builds rounded-rectangle paths corner by corner
 * and stores a 64-bit value as surface MIME data, which Cairo drops once the pixels change.
 * `deviceScale` reads pixels per point from a context's matrix.
 */
#include "kit/graphics/CairoSupport.h"

#include <cairo.h>

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace kit::cairo_support {

SurfaceRef adoptSurface(cairo_surface_t* surface) {
  return {surface, cairo_surface_destroy};
}

SurfaceRef shareSurface(cairo_surface_t* surface) {
  return adoptSurface(cairo_surface_reference(surface));
}

void appendRoundedRect(cairo_t* cr, const Rect& rect, double radius, CornerMask corners) {
  // The radius is clamped to half the shorter side: on a 10×4 rectangle a radius of 5 becomes 2.
  double r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  if (r <= 0) {
    cairo_rectangle(cr, rect.minX(), rect.minY(), rect.width(), rect.height());
    return;
  }
  constexpr double quarter = std::numbers::pi / 2;
  double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
  // A new sub-path keeps this outline from joining onto any path already open.
  cairo_new_sub_path(cr);
  if (corners.topLeft) {
    // With y pointing down, each corner sweeps a quarter turn clockwise from pi to 3pi/2, and the
    // next corner follows. A corner that is not rounded is a sharp point reached by a line.
    cairo_arc(cr, x0 + r, y0 + r, r, 2 * quarter, 3 * quarter);
  } else {
    cairo_move_to(cr, x0, y0);
  }
  if (corners.topRight) {
    cairo_arc(cr, x1 - r, y0 + r, r, 3 * quarter, 4 * quarter);
  } else {
    cairo_line_to(cr, x1, y0);
  }
  if (corners.bottomRight) {
    cairo_arc(cr, x1 - r, y1 - r, r, 0, quarter);
  } else {
    cairo_line_to(cr, x1, y1);
  }
  if (corners.bottomLeft) {
    cairo_arc(cr, x0 + r, y1 - r, r, quarter, 2 * quarter);
  } else {
    cairo_line_to(cr, x0, y1);
  }
  cairo_close_path(cr);
}

void rememberWhileUnchanged(cairo_surface_t* surface, const char* key, std::uint64_t value) {
  // Cairo owns the copy from here and frees it with g_free when it drops the data.
  auto* stored = static_cast<unsigned char*>(g_memdup2(&value, sizeof value));
  // The same pointer is the closure, so `g_free` receives the copy itself when Cairo discards it.
  cairo_surface_set_mime_data(surface, key, stored, sizeof value, g_free, stored);
}

std::optional<std::uint64_t> recallWhileUnchanged(cairo_surface_t* surface, const char* key) {
  const unsigned char* data = nullptr;
  unsigned long length = 0;
  cairo_surface_get_mime_data(surface, key, &data, &length);
  // Data of any other length under the key is treated as absent rather than read partially.
  if (!data || length != sizeof(std::uint64_t)) return std::nullopt;
  std::uint64_t value;
  std::memcpy(&value, data, sizeof value);
  return value;
}

Size deviceScale(cairo_t* cr) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Each axis scale is the length of a matrix column, so rotation does not change it: scale 2
  // rotated 90° gives xx 0, yx 2, and hypot yields 2.
  return {std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy)};
}

}  // namespace kit::cairo_support
