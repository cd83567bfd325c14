/*
 * Tests the headless backend set up by BackendFixture. It runs on a virtual clock that starts at
 * zero and moves only through `advance` and `run`, and its input helpers cost a little virtual
 * time. It draws a frame only when something changed, stops `run` on quit, on an empty loop or at
 * a limit, and keeps the clipboard and dropped files inside the process. It also logs each change
 * in the display-awake holds together with its time.
 */
#include "kit/backend/HeadlessBackend.h"

#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Timer.h"
#include "kit/services/IdleInhibitor.h"
#include "kit/ui/Clipboard.h"
#include "tests/kit/backend/BackendFixture.h"

namespace {

using kit::Point;

class HeadlessBackendTest : public backend_test::BackendFixture {};

/// A view that counts the moves of its touches.
class MoveCounter : public kit::View {
 public:
  using View::View;
  int moves = 0;
  // Counts each move event delivered to this view, letting a drag's step rate be measured.
  void touchesMoved(const kit::Touch&) override { ++moves; }
};

TEST_F(HeadlessBackendTest, RunsOnVirtualTimeFromZero) {
  EXPECT_EQ(backend_->now(), 0);
  bool fired = false;
  kit::RunLoop::main().after(10, [&] { fired = true; });
  // At 9.9 s the 10 s timer must not have fired; the last 0.1 s makes it due.
  backend_->advance(9.9);
  EXPECT_FALSE(fired);
  backend_->advance(0.1);
  EXPECT_TRUE(fired);
}

TEST_F(HeadlessBackendTest, InputHelpersTakeLittleVirtualTime) {
  backend_->tap({150, 230});
  EXPECT_EQ(taps_, 1);
  // A tap advances the clock by exactly the backend's tap duration.
  EXPECT_NEAR(backend_->now(), kit::HeadlessBackend::kTapDuration, 1e-9);

  auto pad = kit::make<MoveCounter>(kit::Rect::make(0, 400, 375, 200));
  content_->addSubview(pad);
  backend_->drag({10, 450}, {300, 500}, 0.5);
  // 0.5 s at one move per 1/60 s gives 30 moves.
  EXPECT_EQ(pad->moves, 30) << "one move per 1/60 s";
}

TEST_F(HeadlessBackendTest, FramesAreDrawnOnlyWhenSomethingChanged) {
  kit::Image first = backend_->frame();
  // The fixture's screen is 375 × 667 points at scale 2, so a frame is 750 × 1334 pixels.
  EXPECT_EQ(first.widthPx(), 750);
  EXPECT_EQ(first.heightPx(), 1334);
  EXPECT_EQ(backend_->framesDrawn(), 1);
  // Asking for frames again, even after 3 s pass, draws nothing new while no view has changed.
  backend_->frame();
  backend_->advance(3);
  backend_->frame();
  EXPECT_EQ(backend_->framesDrawn(), 1);
  card_->setBackgroundColor(kit::Color::systemRed());
  kit::Image second = backend_->frame();
  EXPECT_EQ(backend_->framesDrawn(), 2);
  // The card's middle turned red.
  EXPECT_EQ(second.pixel(300, 460) & 0xFFFFFF, 0xFF3B30u);
}

TEST_F(HeadlessBackendTest, RunPlaysTimeUntilQuitOrNothingIsLeft) {
  int ticks = 0;
  kit::Timer ticker = kit::Timer::repeating(1, [&] {
    if (++ticks == 5) backend_->quit(4);
  });
  // `run` returns the status given to `quit`; five 1 s ticks leave the clock at 5.
  EXPECT_EQ(backend_->run(), 4);
  EXPECT_EQ(ticks, 5);
  EXPECT_NEAR(backend_->now(), 5, 1e-9);

  kit::HeadlessBackend idle;  // a fresh loop with nothing scheduled returns at once
  EXPECT_EQ(idle.run(), 0);
  EXPECT_EQ(idle.now(), 0);
}

TEST_F(HeadlessBackendTest, RunGivesUpAfterItsLimit) {
  kit::Timer forever = kit::Timer::repeating(1, [] {});
  backend_->setRunLimit(30);
  // Hitting the run limit returns 0 without a quit request and stops at or before 30 s.
  EXPECT_EQ(backend_->run(), 0);
  EXPECT_LE(backend_->now(), 30);
  EXPECT_FALSE(backend_->quitRequested());
}

TEST_F(HeadlessBackendTest, ClipboardAndDroppedFilesStayInProcess) {
  // The clipboard starts empty.
  EXPECT_FALSE(backend_->clipboardText());
  backend_->setClipboardText("Mom");
  EXPECT_EQ(backend_->clipboardText(), "Mom");
  // Text fields copy and paste through the same clipboard.
  EXPECT_EQ(kit::Clipboard::text(), "Mom");
  kit::Clipboard::setText("Dad");
  EXPECT_EQ(backend_->clipboardText(), "Dad");

  std::vector<std::string> dropped;
  backend_->setFileDropHandler([&](const std::vector<std::string>& paths) { dropped = paths; });
  backend_->dropFiles({"/tmp/a.png"});
  EXPECT_EQ(dropped, std::vector<std::string>{"/tmp/a.png"});
}

TEST_F(HeadlessBackendTest, RecordsWhenTheAppKeepsTheDisplayAwake) {
  EXPECT_FALSE(backend_->keepsDisplayAwake());
  auto first = kit::IdleInhibitor::hold();
  backend_->advance(2);
  auto second = kit::IdleInhibitor::hold();
  EXPECT_TRUE(backend_->keepsDisplayAwake());
  first.release();
  EXPECT_TRUE(backend_->keepsDisplayAwake()) << "one hold is left";
  backend_->advance(3);
  // Assigning an empty Hold releases the second hold, which was the last one.
  second = kit::IdleInhibitor::Hold();
  EXPECT_FALSE(backend_->keepsDisplayAwake());

  const auto& changes = backend_->displayAwakeChanges();
  ASSERT_EQ(changes.size(), 2U);
  EXPECT_TRUE(changes[0].awake);
  // Awake turned on at time 0 and off at 5 (2 s + 3 s); the release of the first hold logged
  // nothing.
  EXPECT_EQ(changes[0].time, 0);
  EXPECT_FALSE(changes[1].awake);
  EXPECT_EQ(changes[1].time, 5);
}

}  // namespace
