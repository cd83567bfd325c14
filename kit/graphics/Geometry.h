#pragma once
// Points, sizes, rectangles and edge insets in points (not pixels), and the 2-D affine
// transform views use. Plain values with the handful of helpers layout code needs.

#include <algorithm>
#include <cmath>

namespace kit {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
  Point operator+(Point o) const { return {x + o.x, y + o.y}; }
  Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
  /// The same inset on all four sides.
  static EdgeInsets all(double inset) { return {inset, inset, inset, inset}; }
};

struct Rect {
  Point origin;
  Size size;
  bool operator==(const Rect&) const = default;

  /// A rectangle from its origin and size.
  static Rect make(double x, double y, double width, double height) {
    return {{x, y}, {width, height}};
  }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  /// True when `p` lies inside (left/top edges included, right/bottom excluded).
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  /// The rectangle shrunk by `insets`.
  Rect inset(EdgeInsets i) const {
    return make(origin.x + i.left, origin.y + i.top, size.width - i.left - i.right,
                size.height - i.top - i.bottom);
  }
  /// The rectangle moved by (dx, dy).
  Rect offset(double dx, double dy) const { return make(origin.x + dx, origin.y + dy, size.width, size.height); }
  /// The overlap of two rectangles (empty when they do not meet).
  Rect intersection(const Rect& o) const {
    double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
    double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
    if (x1 <= x0 || y1 <= y0) return {};
    return make(x0, y0, x1 - x0, y1 - y0);
  }
  /// The smallest rectangle holding both (an empty one counts as nothing).
  Rect unite(const Rect& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
    return make(x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0);
  }
};

/// x' = a*x + c*y + tx, y' = b*x + d*y + ty (the usual 2-D affine matrix).
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  bool operator==(const AffineTransform&) const = default;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform rotation(double radians) {
    double s = std::sin(radians), co = std::cos(radians);
    return {co, s, -s, co, 0, 0};
  }
  bool isIdentity() const { return *this == AffineTransform{}; }
  /// This transform followed by `then`.
  AffineTransform concat(const AffineTransform& then) const {
    return {a * then.a + b * then.c,           a * then.b + b * then.d,
            c * then.a + d * then.c,           c * then.b + d * then.d,
            tx * then.a + ty * then.c + then.tx, tx * then.b + ty * then.d + then.ty};
  }
  AffineTransform translated(double x, double y) const { return translation(x, y).concat(*this); }
  AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
  AffineTransform rotated(double radians) const { return rotation(radians).concat(*this); }
  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  /// The inverse (identity when the transform cannot be inverted).
  AffineTransform inverted() const {
    double det = a * d - b * c;
    if (std::abs(det) < 1e-12) return {};
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
};

}  // namespace kit
