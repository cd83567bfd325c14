// Drawing only what changed gives the same pixels as drawing every frame whole, over a
// call's whole timeline: the start hint fading, ringing with the shimmer, the answer
// transition, the call time ticking, the hang-up and the way back.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "tests/call/CallScreenFixture.h"

namespace {

constexpr double kFrame = 1.0 / 60;

/// Where two frames of one size differ: the number of pixels and the box around them
/// ("" when every pixel matches).
std::string difference(const kit::Image& drawn, const kit::Image& whole) {
  if (drawn.widthPx() != whole.widthPx() || drawn.heightPx() != whole.heightPx()) return "size";
  cairo_surface_t* a = drawn.surface();
  cairo_surface_t* b = whole.surface();
  const int strideA = cairo_image_surface_get_stride(a);
  const int strideB = cairo_image_surface_get_stride(b);
  const auto* rowsA = cairo_image_surface_get_data(a);
  const auto* rowsB = cairo_image_surface_get_data(b);
  const std::size_t rowBytes = static_cast<std::size_t>(drawn.widthPx()) * 4;
  int count = 0, left = drawn.widthPx(), top = drawn.heightPx(), right = -1, bottom = -1;
  for (int y = 0; y < drawn.heightPx(); ++y) {
    const auto* rowA = rowsA + static_cast<std::ptrdiff_t>(y) * strideA;
    const auto* rowB = rowsB + static_cast<std::ptrdiff_t>(y) * strideB;
    if (std::memcmp(rowA, rowB, rowBytes) == 0) continue;
    for (int x = 0; x < drawn.widthPx(); ++x) {
      if (drawn.pixel(x, y) == whole.pixel(x, y)) continue;
      ++count;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (count == 0) return "";
  return std::to_string(count) + " pixel(s) in x " + std::to_string(left) + "-" +
         std::to_string(right) + ", y " + std::to_string(top) + "-" + std::to_string(bottom);
}

class CallScreenDamageTest : public CallScreenTest {
 protected:
  /// Plays `seconds` frame by frame. Each frame is drawn into the kept canvas as the
  /// window draws it (only what changed), then compared with the same frame drawn whole.
  void play(double seconds, const char* phase) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      advance(kFrame);
      window_->renderIfNeeded(canvas_);
      const std::string difference = ::difference(canvas_.snapshot(), window_->snapshot(2));
      ASSERT_EQ(difference, "") << phase << ", frame " << i << ", "
                                << window_->lastDamage().size() << " damaged rectangle(s)";
      if (!window_->lastDamage().empty()) ++drawnFrames_;
    }
  }

  // Scale 2 keeps the comparison quick; the damage arithmetic is the same at every scale.
  kit::Canvas canvas_{{390, 844}, 2};
  int drawnFrames_ = 0;
};

TEST_F(CallScreenDamageTest, EveryFrameOfACallMatchesTheWholeFrame) {
  show(1);
  play(1.2, "waiting with the start hint");
  play(2.5, "ringing");
  screen().onButtonAnswer();
  play(0.5, "the answer transition");
  play(2.2, "in the call, the time ticking");
  screen().onButtonCancel();
  play(1.0, "hanging up");
  EXPECT_GT(drawnFrames_, 0);
}

}  // namespace
