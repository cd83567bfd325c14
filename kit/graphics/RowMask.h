#pragma once
// An A8 mask whose rows are all alike, for shading that changes only from left to right
// (a highlight band sweeping across a caption). Pixman composites through such a picture
// on its fast path, where a gradient mask is worked out pixel by pixel; the surface is kept
// and refilled in place from frame to frame.

#include <functional>

#include "kit/graphics/CairoSupport.h"
#include "kit/graphics/PixelRect.h"

namespace kit {

class RowMask {
 public:
  /// Fills the mask over `pixels` (device pixels) with `coverage` (0..1) of each column,
  /// asked at the column's centre in device x, and returns it (null when `pixels` is empty
  /// or no surface can be made). Its origin is `pixels`' corner: draw it there with an
  /// identity transform. Valid until the next call.
  cairo_surface_t* fill(const PixelRect& pixels, const std::function<double(double)>& coverage);

 private:
  cairo_support::SurfaceRef surface_;
};

}  // namespace kit
