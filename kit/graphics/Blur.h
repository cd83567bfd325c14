#pragma once
// The blur behind blur views and soft shadows: three box-blur passes approximate a
// Gaussian closely at a cost independent of the radius. Large radii blur a reduced copy
// and scale it back, which looks the same and costs a fraction.

#include <array>
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace kit::blur {

/// The radii of three box passes that together approximate a Gaussian of `sigma` pixels.
std::array<int, 3> boxRadiiForSigma(double sigma);

/// Blurs an image surface in place (ARGB32, premultiplied, or A8); edges repeat outward.
void blurSurfaceInPlace(cairo_surface_t* surface, double sigma);

/// The Gaussian deviation that matches a blur radius (radius = 2 sigma, as for layer shadows).
inline double sigmaForRadius(double radius) {
  return radius / 2;
}

/// A 64-bit fingerprint of the surface's pixels (caches key blurred backdrops by it).
std::uint64_t contentHash(cairo_surface_t* surface);

}  // namespace kit::blur
