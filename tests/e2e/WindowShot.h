#pragma once
// A picture of one X window, taken the way a person would check it: xwd reads the window
// from the X server and ffmpeg turns it into RGB bytes. For the tests that drive the real
// `quibo` window under the private server of scripts/xvfb-test.sh.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

class WindowShot {
 public:
  /// Captures window `windowId` at `width` x `height` pixels into `folder` (shot.xwd, and
  /// shot.png to look at); nothing when xwd or ffmpeg failed.
  static std::optional<WindowShot> capture(const std::string& windowId, int width, int height,
                                           const std::filesystem::path& folder);

  int width() const { return width_; }
  int height() const { return height_; }
  Rgb at(int x, int y) const;
  /// Mean brightness (0...255) of a rectangle, and the share of its pixels brighter than
  /// `bright`.
  double meanBrightness(int x, int y, int width, int height) const;
  double shareBrighterThan(int bright, int x, int y, int width, int height) const;
  bool operator==(const WindowShot& other) const { return rgb_ == other.rgb_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> rgb_;
};

}  // namespace e2e
