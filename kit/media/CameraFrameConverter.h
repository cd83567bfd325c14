#pragma once
// Turns a camera frame into a picture the view tree draws: converted to Cairo's pixel
// layout and scaled in the same pass, straight to the size the preview shows it at, so
// each frame is touched once. Sampling is nearest-pixel: a preview tile is small and moves,
// and this keeps a tile's picture under 2 ms of CPU (bench/CameraBench.cpp).

#include <optional>

#include "kit/graphics/Image.h"
#include "kit/media/CameraFrame.h"

namespace kit::media {

/// `frame` at `target` pixels (its own size when `target` is empty), with `scale` pixels
/// a point. Nothing when the frame is malformed (too few bytes for its size and stride) or
/// still compressed (MJPEG is decoded by MjpegCameraStream first).
std::optional<Image> convertCameraFrame(const CameraFrame& frame, PixelSize target, double scale);

}  // namespace kit::media
