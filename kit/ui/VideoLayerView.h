#pragma once
// The view a video or a camera picture is drawn into (a player or preview "layer"): it
// shows the latest frame a producer handed it, placed by its gravity, and nothing before
// the first. A frame made at `videoFramePixelSize` is copied to the screen unscaled.

#include <optional>
#include <string>

#include "kit/graphics/VideoFrameSink.h"
#include "kit/ui/ImageView.h"

namespace kit {

enum class VideoGravity { aspectFill, aspectFit };

class VideoLayerView : public ImageView, public VideoFrameSink {
 public:
  VideoLayerView();
  explicit VideoLayerView(const Rect& frame);
  std::string className() const override { return "VideoLayerView"; }

  VideoGravity gravity() const { return gravity_; }
  void setGravity(VideoGravity gravity);

  /// The frame on show, if any.
  const std::optional<Image>& currentVideoFrame() const { return image(); }

  void showVideoFrame(Image frame) override;
  void clearVideoFrame() override;
  PixelSize videoFramePixelSize(PixelSize source) const override;

 private:
  VideoGravity gravity_ = VideoGravity::aspectFill;
};

}  // namespace kit
