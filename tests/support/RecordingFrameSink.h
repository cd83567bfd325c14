#pragma once
// A video or camera picture's destination for tests: it keeps every frame shown and
// counts the clears, and asks producers for a fixed pixel size (scale-free).

#include <vector>

#include "kit/graphics/VideoFrameSink.h"

namespace test_support {

class RecordingFrameSink : public kit::VideoFrameSink {
 public:
  explicit RecordingFrameSink(kit::PixelSize size = {120, 160}) : size_(size) {}
  void showVideoFrame(kit::Image frame) override { frames.push_back(std::move(frame)); }
  void clearVideoFrame() override { ++clears; }
  kit::PixelSize videoFramePixelSize(kit::PixelSize) const override { return size_; }

  std::vector<kit::Image> frames;
  int clears = 0;

 private:
  kit::PixelSize size_;
};

}  // namespace test_support
