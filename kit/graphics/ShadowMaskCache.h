#pragma once
// Blurred alpha masks of rounded rectangles for soft shadows. A mask depends only on the
// shape's pixel size, corner radius, blur and corners, never on the colour or position,
// so a screen of shadowed buttons builds each mask once and then only composites it.

#include <array>
#include <cstddef>

#include "kit/graphics/CairoSupport.h"
#include "kit/graphics/LruCache.h"

namespace kit {

class ShadowMaskCache {
 public:
  /// An A8 mask whose device scale makes it measure in points; draw it at the shape's
  /// origin minus `padding`.
  struct Mask {
    cairo_support::SurfaceRef surface;
    Size padding;
  };

  /// The shared cache of the main thread.
  static ShadowMaskCache& shared();

  /// The mask for a rounded rectangle of `size` points drawn at `scale` pixels per point
  /// with a blur radius in points; empty for shapes too large to be worth a mask.
  Mask mask(Size size, double cornerRadius, double blurRadius, CornerMask corners, Size scale);
  /// Number of masks held.
  std::size_t size() const { return masks_.size(); }
  /// Drops every mask.
  void clear() { masks_.clear(); }

 private:
  ShadowMaskCache() = default;

  using Key = std::array<long, 7>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const;
  };
  LruCache<Key, Mask, KeyHash> masks_{48};
};

}  // namespace kit
