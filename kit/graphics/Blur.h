#pragma once
// The blur behind blur views and soft shadows: three box-blur passes approximate a
// Gaussian closely at a cost independent of the radius. Large radii blur a reduced copy
// and scale it back, which looks the same and costs a fraction.

#include <array>
#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace kit {

class Canvas;
class Image;
struct Point;

/// blurImage (Canvas.h) before its last step. A large radius blurs a copy shrunk by a
/// whole factor, which blurImage enlarges again; this is the shrunk, blurred copy at its
/// own scale (`image`'s divided by the factor): its top left corner is the image's and
/// its size in points covers the image's, the last block rounded up. For a picture
/// blurred afresh every frame, drawn with drawEnlarged, it skips a full-size copy.
Image blurImageReduced(const Image& image, double radiusPx);

/// Draws a reduced blur at its size in points from `origin`, enlarged bilinearly as it
/// is drawn (the edge pixels repeat past it), with the canvas's current operator and
/// clip: one resampling at the size it is shown, not one to the blurred picture's full
/// size and another to the screen's.
void drawEnlarged(Canvas& canvas, const Image& reduced, Point origin);

}  // namespace kit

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
/// contentHash, kept on the surface while its pixels stay the same (about a millisecond
/// for a full screen, so a picture looked up twice is hashed once).
std::uint64_t rememberedContentHash(cairo_surface_t* surface);

}  // namespace kit::blur
