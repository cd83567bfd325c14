#pragma once
// The axis-aligned box around a rectangle after an affine transform: what a rotated or
// scaled view covers, for its frame and for the pixels it may paint.

#include <algorithm>
#include <array>
#include <cmath>

#include "kit/graphics/Geometry.h"

namespace kit {

/// The smallest upright rectangle holding `rect`'s four corners placed by `transform`.
inline Rect transformedBounds(const Rect& rect, const AffineTransform& transform) {
  std::array<Point, 4> corners = {Point{rect.minX(), rect.minY()}, Point{rect.maxX(), rect.minY()},
                                  Point{rect.minX(), rect.maxY()}, Point{rect.maxX(), rect.maxY()}};
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (Point corner : corners) {
    Point p = transform.apply(corner);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return Rect::make(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace kit
