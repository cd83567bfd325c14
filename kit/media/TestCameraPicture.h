#pragma once
// The test camera's picture: plainly synthetic, so nobody takes it for a real camera, and
// known to the pixel, so tests can check what a preview shows. Colour bars fill the upper
// two thirds (one order for the front camera, reversed for the back one); below, a white
// square slides across a dark strip and back every two seconds.

#include <cstdint>

#include "kit/media/CameraDevice.h"
#include "kit/media/CameraFrame.h"

namespace kit::media::test_camera_picture {

/// The picture's size: portrait, like a phone camera held upright.
inline constexpr PixelSize kSize{480, 640};
/// Number of colour bars.
inline constexpr int kBarCount = 7;
/// Side of the moving square, in pixels.
inline constexpr int kSquareSide = 80;

/// The picture a `position` test camera sees at `seconds`.
CameraFrame render(CameraPosition position, double seconds);
/// The opaque ARGB colour of bar `index` (0 = leftmost) for `position`.
std::uint32_t barColor(CameraPosition position, int index);
/// The left edge of the moving square at `seconds`, in pixels.
int squareLeft(double seconds);

}  // namespace kit::media::test_camera_picture
