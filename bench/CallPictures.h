#pragma once
// Pictures for the video call benchmarks, made before the timing starts and at the size
// the view draws them: two consecutive frames of the first built-in video message, and
// two pictures of the test camera half a second apart. Empty when either cannot be made.

#include <memory>
#include <variant>
#include <vector>

#include "kit/graphics/Image.h"
#include "kit/media/CameraFrameConverter.h"
#include "kit/media/TestCameraPicture.h"
#include "kit/media/VideoDecoder.h"
#include "kit/ui/VideoLayerView.h"
#include "model/QBVideoRecord.h"

namespace bench_pictures {

inline std::vector<kit::Image> videoPictures(kit::VideoLayerView& view, double scale) {
  std::vector<kit::Image> pictures;
  auto opened = kit::media::VideoDecoder::openFile(QBVideoRecord::builtIn(0).url());
  auto* decoder = std::get_if<std::unique_ptr<kit::media::VideoDecoder>>(&opened);
  if (!decoder) return pictures;
  (*decoder)->setTargetSize(view.videoFramePixelSize((*decoder)->displaySize()), scale);
  (*decoder)->start();
  for (int i = 0; i < 2; ++i) {
    auto frame = (*decoder)->pop(kit::media::VideoDecoder::Wait::forData);
    if (frame) pictures.push_back(frame->image);
  }
  return pictures;
}

inline std::vector<kit::Image> cameraPictures(kit::VideoLayerView& tile, double scale) {
  std::vector<kit::Image> pictures;
  for (double t : {0.0, 0.5}) {
    auto frame = kit::media::test_camera_picture::render(kit::media::CameraPosition::front, t);
    auto picture = kit::media::convertCameraFrame(
        frame, tile.videoFramePixelSize({frame.size.width, frame.size.height}), scale);
    if (picture) pictures.push_back(*picture);
  }
  return pictures;
}

}  // namespace bench_pictures
