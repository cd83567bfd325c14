/*
 * A plain rectangle of integer device pixels, with conversion from points and the usual set
 * operations; a width or height of zero or less counts as empty.
 */
#pragma once
// A rectangle of whole device pixels (a frame's damaged area, a texture update).

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "kit/graphics/Geometry.h"

namespace kit {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;

  /// The pixels a rectangle in points touches at `scale` pixels per point.
  static PixelRect covering(const Rect& points, double scale) {
    if (points.isEmpty()) return {};
    // Floor on the low edges and ceil on the high ones cover every partly touched pixel: minX 0.3
    // and maxX 1.2 at scale 3 give 0.9 → 0 and 3.6 → 4, so x 0 and width 4.
    int left = static_cast<int>(std::floor(points.minX() * scale));
    int top = static_cast<int>(std::floor(points.minY() * scale));
    int right = static_cast<int>(std::ceil(points.maxX() * scale));
    int bottom = static_cast<int>(std::ceil(points.maxY() * scale));
    return {left, top, right - left, bottom - top};
  }

  bool isEmpty() const { return width <= 0 || height <= 0; }
  int right() const { return x + width; }
  int bottom() const { return y + height; }
  // Computed in 64 bits so that width times height cannot overflow int.
  std::int64_t area() const {
    return isEmpty() ? 0 : static_cast<std::int64_t>(width) * height;
  }
  // An empty rectangle never intersects anything, even when its origin lies inside the other.
  bool intersects(const PixelRect& o) const {
    return !isEmpty() && !o.isEmpty() && x < o.right() && o.x < right() && y < o.bottom() &&
           o.y < bottom();
  }
  bool contains(const PixelRect& o) const {
    return o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom();
  }
  PixelRect intersection(const PixelRect& o) const {
    int left = std::max(x, o.x), top = std::max(y, o.y);
    int r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    // Rectangles that do not overlap, or only share an edge, give the empty default.
    if (r <= left || b <= top) return {};
    return {left, top, r - left, b - top};
  }
  PixelRect unite(const PixelRect& o) const {
    // Empty operands are ignored, so uniting into a default rectangle starts from the first real
    // one.
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    int left = std::min(x, o.x), top = std::min(y, o.y);
    return {left, top, std::max(right(), o.right()) - left, std::max(bottom(), o.bottom()) - top};
  }
  PixelRect outset(int pixels) const {
    return {x - pixels, y - pixels, width + 2 * pixels, height + 2 * pixels};
  }
};

}  // namespace kit
