#pragma once
// Where moving pictures go: the video player and the camera hand their frames to a sink,
// which shows them. The producers live below the view tree (kit/media), the sink in it
// (kit/ui/VideoLayerView.h); this interface is all they share.

#include "kit/graphics/Image.h"

namespace kit {

/// A size in whole pixels.
struct PixelSize {
  int width = 0;
  int height = 0;
  bool isEmpty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelSize&) const = default;
};

class VideoFrameSink {
 public:
  virtual ~VideoFrameSink() = default;
  /// Shows `frame` until the next one (main thread).
  virtual void showVideoFrame(Image frame) = 0;
  /// Shows nothing again (main thread).
  virtual void clearVideoFrame() = 0;
  /// The pixel size a `source` picture is drawn at in this sink, so that a producer can
  /// scale each frame once, straight to the size it appears at (main thread). Empty while
  /// the sink has no area.
  virtual PixelSize videoFramePixelSize(PixelSize source) const = 0;
};

}  // namespace kit
