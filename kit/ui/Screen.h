#pragma once
// The device screen: its size in points and its scale (pixels per point). Phone sizes
// are chosen at start (a flag); 390 x 844 at scale 3 by default.

#include "kit/graphics/Geometry.h"

namespace kit {

class Screen {
 public:
  /// The screen the app draws on.
  static Screen& main();
  /// Bounds in points, origin (0, 0).
  Rect bounds() const { return {{0, 0}, size_}; }
  /// Pixels per point.
  double scale() const { return scale_; }
  /// Changes the size in points and the scale (at start, or in tests).
  void configure(Size size, double scale) {
    size_ = size;
    scale_ = scale;
  }

 private:
  Size size_{390, 844};
  double scale_ = 3.0;
};

}  // namespace kit
