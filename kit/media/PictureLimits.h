#pragma once
// The largest picture decoded or drawn, for videos and camera pictures alike. A real
// picture stays well inside (8K is 33 million pixels); a forged or damaged header
// declaring 60000 x 60000 would ask for gigabytes a frame.

#include <cstdint>

namespace kit::media {

constexpr int kMaxPictureDimension = 8192;
constexpr std::int64_t kMaxPicturePixels = 8192LL * 4320;

inline bool isDecodablePictureSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxPictureDimension &&
         height <= kMaxPictureDimension &&
         static_cast<std::int64_t>(width) * height <= kMaxPicturePixels;
}

}  // namespace kit::media
