#include "kit/graphics/ShadowRing.h"

#include <cairo.h>

#include <cmath>

namespace kit {

namespace {

/// Clips to everything but the middle of `rect` that an opaque fill of the rounded shape
/// surely covers: inset by the corner radius and a pixel (the fill's antialiased edge),
/// rounded inwards to whole device pixels, so the clip is a set of pixel boxes and every
/// pixel outside the middle is composited exactly as without it. Nothing is clipped under
/// a turning transform, or when the middle is too small to be worth it.
void clipOutCoveredMiddle(cairo_t* cr, const Rect& rect, double cornerRadius) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0)) return;
  const double radius = std::max(0.0, cornerRadius);
  double x0 = rect.minX() + radius + 1 / m.xx, y0 = rect.minY() + radius + 1 / m.yy;
  double x1 = rect.maxX() - radius - 1 / m.xx, y1 = rect.maxY() - radius - 1 / m.yy;
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  x0 = std::ceil(x0), y0 = std::ceil(y0), x1 = std::floor(x1), y1 = std::floor(y1);
  if (x1 - x0 < 2 || y1 - y0 < 2) return;
  // The outside: what the clip lets through already, on whole pixels.
  double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  cairo_user_to_device(cr, &cx0, &cy0);
  cairo_user_to_device(cr, &cx1, &cy1);
  cx0 = std::floor(cx0) - 1, cy0 = std::floor(cy0) - 1, cx1 = std::ceil(cx1) + 1,
  cy1 = std::ceil(cy1) + 1;
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, cx0, cy0, cx1 - cx0, cy1 - cy0);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_restore(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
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
