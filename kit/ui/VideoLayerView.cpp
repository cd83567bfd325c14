/*
 * Shows video frames as the image of an image view that clips to its bounds, with the gravity
 * mapped onto the content mode. videoFramePixelSize scales a source size to the view's bounds in
 * pixels.
 */
#include "kit/ui/VideoLayerView.h"

#include <algorithm>
#include <cmath>

namespace kit {

VideoLayerView::VideoLayerView() {
  setContentMode(ContentMode::aspectFill);
  setClipsToBounds(true);
}

VideoLayerView::VideoLayerView(const Rect& frame) : VideoLayerView() {
  setFrame(frame);
}

void VideoLayerView::setGravity(VideoGravity gravity) {
  gravity_ = gravity;
  setContentMode(gravity == VideoGravity::aspectFit ? ContentMode::aspectFit
                                                    : ContentMode::aspectFill);
}

void VideoLayerView::showVideoFrame(Image frame) {
  setImage(std::move(frame));
}

void VideoLayerView::clearVideoFrame() {
  setImage(std::nullopt);
}

PixelSize VideoLayerView::videoFramePixelSize(PixelSize source) const {
  if (source.isEmpty() || bounds().isEmpty()) return {};
  double scale = Image::resourceScale();
  double sx = bounds().width() * scale / source.width;
  double sy = bounds().height() * scale / source.height;
  // Fit takes the smaller ratio, fill the larger: at scale 1, bounds 400×400 and a 1920×1080
  // source give 400×225 for fit and 711×400 for fill.
  double factor = gravity_ == VideoGravity::aspectFit ? std::min(sx, sy) : std::max(sx, sy);
  return {std::max(1, static_cast<int>(std::lround(source.width * factor))),
          std::max(1, static_cast<int>(std::lround(source.height * factor)))};
}

}  // namespace kit
