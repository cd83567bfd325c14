#pragma once
// A running hash of the values that decide what a view paints (DamageTracker.h, and
// View::contentStamp() of views that mix in more than their own changes). Not for storage:
// only equal inputs in one run must give equal values.

#include <bit>
#include <cstdint>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"

namespace kit {

class DrawingHash {
 public:
  explicit DrawingHash(std::uint64_t seed = 0x9E3779B97F4A7C15ull) : value_(seed) {}
  DrawingHash& add(std::uint64_t part) {
    value_ = (value_ ^ part) * 0x100000001B3ull;
    value_ ^= value_ >> 29;
    return *this;
  }
  DrawingHash& add(double part) { return add(std::bit_cast<std::uint64_t>(part)); }
  DrawingHash& add(bool part) { return add(static_cast<std::uint64_t>(part)); }
  DrawingHash& add(const Rect& rect) {
    return add(rect.minX()).add(rect.minY()).add(rect.width()).add(rect.height());
  }
  DrawingHash& add(const Color& color) { return add(color.r).add(color.g).add(color.b).add(color.a); }
  DrawingHash& add(const CornerMask& corners) {
    return add(corners.topLeft).add(corners.topRight).add(corners.bottomLeft).add(
        corners.bottomRight);
  }
  DrawingHash& add(const AffineTransform& t) {
    return add(t.a).add(t.b).add(t.c).add(t.d).add(t.tx).add(t.ty);
  }
  std::uint64_t value() const { return value_; }

 private:
  std::uint64_t value_;
};

}  // namespace kit
