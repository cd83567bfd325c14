#include "kit/graphics/ShadowRing.h"

#include <cairo.h>

#include <cmath>

namespace kit {

namespace {

/// Clips to everything but the middle of `rect` that an opaque fill of the rounded shape
/// surely covers: the shape less its corners (the rectangle inset by the corner radius at
/// the top and bottom, and the one inset by it at the sides), less a pixel for the fill's
/// antialiased edge, rounded inwards to whole device pixels, so the clip is a set of
/// pixel boxes and every pixel outside the middle is composited exactly as without it.
/// Nothing is clipped under a turning transform, or when the middle is too small to be
/// worth it.
void clipOutCoveredMiddle(cairo_t* cr, const Rect& rect, double cornerRadius) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return;
  const double radius = std::max(0.0, cornerRadius);
  // Device pixels inside `rect` inset by (dx, dy) points and a pixel.
  auto inside = [&](double dx, double dy) {
    double x0 = rect.minX() + dx + 1 / m.xx, y0 = rect.minY() + dy + 1 / m.yy;
    double x1 = rect.maxX() - dx - 1 / m.xx, y1 = rect.maxY() - dy - 1 / m.yy;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    x0 = std::ceil(x0), y0 = std::ceil(y0), x1 = std::floor(x1), y1 = std::floor(y1);
    const bool worth = x1 - x0 >= 2 && y1 - y0 >= 2 && std::abs(x0) < 1e9 && std::abs(y0) < 1e9 &&
                       std::abs(x1) < 1e9 && std::abs(y1) < 1e9;
    return worth ? cairo_rectangle_int_t{static_cast<int>(x0), static_cast<int>(y0),
                                         static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)}
                 : cairo_rectangle_int_t{0, 0, 0, 0};
  };
  const cairo_rectangle_int_t wide = inside(0, radius);
  const cairo_rectangle_int_t tall = inside(radius, 0);
  if (wide.width == 0 && tall.width == 0) return;
  // The outside: what the clip lets through already, on whole pixels.
  double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  cairo_user_to_device(cr, &cx0, &cy0);
  cairo_user_to_device(cr, &cx1, &cy1);
  if (!(std::abs(cx0) < 1e9 && std::abs(cy0) < 1e9 && std::abs(cx1) < 1e9 && std::abs(cy1) < 1e9)) {
    return;
  }
  const int left = static_cast<int>(std::floor(cx0)) - 1;
  const int top = static_cast<int>(std::floor(cy0)) - 1;
  const cairo_rectangle_int_t outside{left, top, static_cast<int>(std::ceil(cx1)) + 1 - left,
                                      static_cast<int>(std::ceil(cy1)) + 1 - top};
  cairo_region_t* ring = cairo_region_create_rectangle(&outside);
  if (wide.width > 0) cairo_region_subtract_rectangle(ring, &wide);
  if (tall.width > 0) cairo_region_subtract_rectangle(ring, &tall);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  for (int i = 0; i < cairo_region_num_rectangles(ring); ++i) {
    cairo_rectangle_int_t box;
    cairo_region_get_rectangle(ring, i, &box);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  }
  if (cairo_region_num_rectangles(ring) == 0) cairo_rectangle(cr, 0, 0, 0, 0);
  cairo_restore(cr);
  cairo_region_destroy(ring);
  cairo_clip(cr);
  cairo_new_path(cr);
}

}  // namespace

void drawShadowUnderOpaqueShape(Canvas& canvas, const Rect& rect, double cornerRadius,
                                const Color& color, Size offset, double blurRadius,
                                CornerMask corners) {
  cairo_t* cr = canvas.context();
  cairo_save(cr);
  clipOutCoveredMiddle(cr, rect, cornerRadius);
  canvas.drawShadow(rect, cornerRadius, color, offset, blurRadius, corners);
  cairo_restore(cr);
}

}  // namespace kit
