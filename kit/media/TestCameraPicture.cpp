/*
 * Draws the test picture row by row into a BGRX frame. Bars fill the upper two thirds; the lower
 * third is a strip with a square whose left edge follows a triangle wave over time. barColor() and
 * squareLeft() are exposed, so tests can compute the pixels they expect.
 */
#include "kit/media/TestCameraPicture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace kit::media::test_camera_picture {

namespace {

// Bars at three-quarter intensity: white, yellow, cyan, green, magenta, red, blue.
constexpr std::array<std::uint32_t, kBarCount> kBars = {
    0xFFBFBFBF, 0xFFBFBF00, 0xFF00BFBF, 0xFF00BF00, 0xFFBF00BF, 0xFFBF0000, 0xFF0000BF};
constexpr std::uint32_t kStrip = 0xFF202020;
constexpr std::uint32_t kSquare = 0xFFFFFFFF;
constexpr double kSweepSeconds = 2.0;

// Copies the 32-bit colour into each 4-byte pixel, so the byte order in memory follows the host's.
void fillRow(std::uint8_t* row, int from, int to, std::uint32_t color) {
  for (int x = from; x < to; ++x) std::memcpy(row + 4 * x, &color, 4);
}

}  // namespace

std::uint32_t barColor(CameraPosition position, int index) {
  // The back camera reads the bars from the other end: for index 0 it takes the last entry.
  const int slot = position == CameraPosition::front ? index : kBarCount - 1 - index;
  return kBars[static_cast<std::size_t>(slot)];
}

// Negative times count as 0. The square can travel 480 − 80 = 400 pixels. At 1 s the phase is 0.5,
// giving 200. At 2 s it reaches 400. At 3 s fmod gives 3 and the phase is 1.5, giving 0.5 along
// and 200 again on the way back.
int squareLeft(double seconds) {
  // A triangle wave: across in one sweep, back in the next.
  const double phase = std::fmod(std::max(seconds, 0.0), 2 * kSweepSeconds) / kSweepSeconds;
  const double along = phase <= 1 ? phase : 2 - phase;
  return static_cast<int>(std::lround(along * (kSize.width - kSquareSide)));
}

CameraFrame render(CameraPosition position, double seconds) {
  CameraFrame frame;
  frame.size = kSize;
  frame.format = CameraPixelFormat::bgrx;
  frame.stride = kSize.width * 4;
  frame.bytes.resize(static_cast<std::size_t>(frame.stride) * kSize.height);
  // With 640 rows, barsHeight is 426 and squareTop is 426 + (214 − 80) / 2 = 493.
  const int barsHeight = kSize.height * 2 / 3;
  const int squareTop = barsHeight + (kSize.height - barsHeight - kSquareSide) / 2;
  const int left = squareLeft(seconds);
  for (int y = 0; y < kSize.height; ++y) {
    std::uint8_t* row = frame.bytes.data() + static_cast<std::size_t>(y) * frame.stride;
    if (y < barsHeight) {
      for (int bar = 0; bar < kBarCount; ++bar) {
        // Integer bounds give the bars widths of 68 or 69 pixels, and the last one ends exactly at
        // 480, leaving no gaps.
        fillRow(row, bar * kSize.width / kBarCount, (bar + 1) * kSize.width / kBarCount,
                barColor(position, bar));
      }
      continue;
    }
    fillRow(row, 0, kSize.width, kStrip);
    if (y >= squareTop && y < squareTop + kSquareSide)
      fillRow(row, left, left + kSquareSide, kSquare);
  }
  return frame;
}

}  // namespace kit::media::test_camera_picture
