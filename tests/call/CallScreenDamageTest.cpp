// Drawing only what changed gives the same pixels as drawing every frame whole, over a
// call's whole timeline: the start hint fading, ringing with the shimmer, the answer
// transition, the call time ticking, the hang-up and the way back. The window's frames
// also composite kept pictures of fading subtrees (LayerCache.h); the whole frames they are
// compared with are drawn without them.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "tests/call/CallScreenFixture.h"
#include "tests/support/PinnedWallClock.h"
#include "tests/support/PixelDifference.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class CallScreenDamageTest : public CallScreenTest {
 protected:
  // Pinned after the fresh install, which puts the system date back: a minute turning
  // between a frame and its whole-frame twin would show as a different status bar clock.
  void SetUp() override {
    CallScreenTest::SetUp();
    wallClock_.emplace();
  }
  void TearDown() override {
    wallClock_.reset();
    CallScreenTest::TearDown();
  }

  /// Plays `seconds` frame by frame. Each frame is drawn into the kept canvas as the
  /// window draws it (only what changed), then compared with the same frame drawn whole.
  void play(double seconds, const char* phase) {
    const int frames = static_cast<int>(seconds / kFrame + 0.5);
    for (int i = 0; i < frames; ++i) {
      advance(kFrame);
      window_->renderIfNeeded(canvas_);
      const std::string difference =
          test_support::difference(canvas_.snapshot(), window_->snapshot(2));
      ASSERT_EQ(difference, "") << phase << ", frame " << i << ", " << window_->lastDamage().size()
                                << " damaged rectangle(s)";
      if (!window_->lastDamage().empty()) ++drawnFrames_;
    }
  }

  // Scale 2 keeps the comparison quick; the damage arithmetic is the same at every scale.
  kit::Canvas canvas_{{390, 844}, 2};
  std::optional<test_support::PinnedWallClock> wallClock_;
  int drawnFrames_ = 0;
};

TEST_F(CallScreenDamageTest, EveryFrameOfACallMatchesTheWholeFrame) {
  show(1);
  play(1.2, "waiting with the start hint");
  play(2.5, "ringing");
  screen().onButtonAnswer();
  const auto reusesBefore = window_->layerCache().reuseCount();
  play(0.5, "the answer transition");
  EXPECT_GT(window_->layerCache().reuseCount(), reusesBefore) << "the fading pad was redrawn";
  play(2.2, "in the call, the time ticking");
  screen().onButtonCancel();
  play(1.0, "hanging up");
  EXPECT_GT(drawnFrames_, 0);
}

}  // namespace
