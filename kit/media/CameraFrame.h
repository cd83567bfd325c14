#pragma once
// One picture as a camera source delivers it, before conversion: the source's own pixel
// layout, rows `stride` bytes apart.

#include <cstdint>
#include <vector>

#include "kit/graphics/VideoFrameSink.h"

namespace kit::media {

enum class CameraPixelFormat {
  bgrx,   // 4 bytes a pixel, blue first, the fourth ignored (Cairo's RGB24 in memory)
  yuyv,   // 4:2:2 packed Y0 U Y1 V (V4L2's YUYV, the one format every UVC webcam offers)
  mjpeg,  // one JPEG picture in `bytes` (webcams that stream only compressed pictures);
          // MjpegCameraStream decodes it to bgrx before it is converted
};

struct CameraFrame {
  PixelSize size;
  CameraPixelFormat format = CameraPixelFormat::bgrx;
  int stride = 0;
  std::vector<std::uint8_t> bytes;
  double time = 0;  // when the picture was taken, in seconds on the source's clock
};

}  // namespace kit::media
