/*
 * Takes a picture of an X window by running xwd and then ffmpeg in one shell command, and keeps
 * ffmpeg's rgb24 output as three bytes per pixel in row order. capture is the only shown way to
 * fill a shot. at clamps its coordinates, and both area measures read every pixel through at.
 */
#include "tests/e2e/WindowShot.h"

#include <algorithm>
#include <cstdlib>

#include "kit/foundation/FileSystem.h"

namespace e2e {

std::optional<WindowShot> WindowShot::capture(const std::string& windowId, int width, int height,
                                              const std::filesystem::path& folder) {
  const auto xwd = folder / "shot.xwd";
  const auto raw = folder / "shot.rgb";
  const std::string command = "xwd -silent -id " + windowId + " -out '" + xwd.string() +
                              "' && ffmpeg -nostdin -loglevel error -y -i '" + xwd.string() +
                              "' -f rawvideo -pix_fmt rgb24 '" + raw.string() +
                              "' -pix_fmt rgb24 '" + (folder / "shot.png").string() +
                              "' >/dev/null 2>&1";
  // The two tools are joined by &&, so a failure in either gives a non-zero status and no shot.
  if (std::system(command.c_str()) != 0) return std::nullopt;
  auto bytes = kit::fs::readBytes(raw);
  // The raw file must hold exactly width*height*3 bytes. For example, 390x844 needs 987,480 bytes;
  // any other size gives nothing.
  if (!bytes || bytes->size() != static_cast<std::size_t>(width) * height * 3) return std::nullopt;
  WindowShot shot;
  shot.width_ = width;
  shot.height_ = height;
  shot.rgb_ = std::move(*bytes);
  return shot;
}

Rgb WindowShot::at(int x, int y) const {
  // Coordinates outside the picture are clamped to the nearest edge pixel. A rectangle that
  // reaches past the edge therefore repeats edge pixels.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::size_t at = (static_cast<std::size_t>(y) * width_ + x) * 3;
  return {rgb_[at], rgb_[at + 1], rgb_[at + 2]};
}

double WindowShot::meanBrightness(int x, int y, int width, int height) const {
  double sum = 0;
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      const Rgb pixel = at(column, row);
      sum += (pixel.r + pixel.g + pixel.b) / 3.0;
    }
  }
  // An empty or negative rectangle skips the loops and gives 0, with no division by zero.
  return width > 0 && height > 0 ? sum / (width * height) : 0;
}

double WindowShot::shareBrighterThan(int bright, int x, int y, int width, int height) const {
  int count = 0;
  for (int row = y; row < y + height; ++row) {
    for (int column = x; column < x + width; ++column) {
      const Rgb pixel = at(column, row);
      // A pixel counts only when all three channels are above bright. For example, with bright
      // 200, (250, 250, 100) does not count.
      if (std::min({pixel.r, pixel.g, pixel.b}) > bright) ++count;
    }
  }
  return width > 0 && height > 0 ? static_cast<double>(count) / (width * height) : 0;
}

}  // namespace e2e
