#pragma once
// What a video file is, without playing it: its length, picture size and rotation, and
// its first picture as an image (turned upright). Each call opens the file on the calling
// thread and reads only what it needs (the first frame decodes a few packets).

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "kit/graphics/Image.h"
#include "kit/graphics/VideoFrameSink.h"

namespace kit::media {

class MediaAsset {
 public:
  struct Info {
    double duration = 0;  // seconds; 0 when the file does not say
    PixelSize size;       // the picture as shown (rotation applied)
    int rotation = 0;     // clockwise degrees the stored picture is turned by to show it
    bool hasSound = false;
  };

  /// The facts of the video at `path`, or the error text that says why it cannot be read.
  static std::variant<Info, std::string> inspect(const std::filesystem::path& path);
  /// The first picture, upright, scaled to fit `maxSize` (the full size when empty) with
  /// its proportions kept; or the error text.
  static std::variant<Image, std::string> firstFrame(const std::filesystem::path& path,
                                                     PixelSize maxSize = {});
};

}  // namespace kit::media
