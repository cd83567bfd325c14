#pragma once
// The small clips of tests/data (made by tools/make-videos.py --test-clips), a sink that
// records the frames it is shown, and the bytes of damaged videos.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kit/graphics/VideoFrameSink.h"
#include "tests/support/RecordingFrameSink.h"

namespace test_videos {

/// 1 s of a drawn face, 96 x 160, 30 frames a second, H.264 + AAC.
inline std::filesystem::path clip() {
  return std::filesystem::path(QUIBO_TEST_DATA) / "clip.mp4";
}
/// The same picture without sound.
inline std::filesystem::path silentClip() {
  return std::filesystem::path(QUIBO_TEST_DATA) / "clip-silent.mp4";
}
/// 0.5 s stored 160 x 96, red left and blue right, marked to be turned a quarter
/// clockwise (upright: 96 x 160, red on top).
inline std::filesystem::path rotatedClip() {
  return std::filesystem::path(QUIBO_TEST_DATA) / "clip-rotated.mp4";
}

/// 1.2 s, 96 x 160, 30 frames a second, H.264 + AAC: a dark picture that is white for
/// the one frame at each of `kMarkerTimes`, and silence with a 1 kHz beep one frame long
/// starting at the same instants.
inline std::filesystem::path markerClip() {
  return std::filesystem::path(QUIBO_TEST_DATA) / "clip-markers.mp4";
}
inline constexpr double kMarkerTimes[] = {0.3, 0.6, 0.9};

inline std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

/// `bytes` with every `from` replaced by `to` (same length).
inline std::vector<std::uint8_t> replaced(std::vector<std::uint8_t> bytes, const std::string& from,
                                          const std::string& to) {
  for (std::size_t i = 0; i + from.size() <= bytes.size(); ++i) {
    if (std::equal(from.begin(), from.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i))) {
      std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  return bytes;
}

/// A raw-video stream whose header declares a picture of `width` x `height` and holds a
/// few bytes of it.
inline std::vector<std::uint8_t> declaredSizeVideo(int width, int height) {
  const std::string text = "YUV4MPEG2 W" + std::to_string(width) + " H" + std::to_string(height) +
                           " F30:1 Ip A1:1 C420jpeg\nFRAME\n" + std::string(64, '\x80');
  return {text.begin(), text.end()};
}

/// A sink of a fixed pixel size (scale-free) that keeps every frame shown.
using RecordingSink = test_support::RecordingFrameSink;

}  // namespace test_videos
