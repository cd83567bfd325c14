/*
 * Tests kit::Timer against the shared main RunLoop, whose time comes from a VirtualClock that the
 * tests move by hand, so every tick time is exact. The fixture gives the main loop a fresh clock
 * before each test and another one afterwards, so every test counts time from that fresh clock and
 * leaves none of its own behind. Ticks record loop().now(), and the tests compare those times or
 * check isValid() after advancing. They cover repeat timing, late ticks, invalidation from inside
 * a tick and by other entries, handle destruction and moves, and a timer on a loop of its own.
 */
#include "kit/foundation/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"

namespace {

class TimerTest : public testing::Test {
 protected:
  // clock_ has a default member initializer, so it already exists when the constructor body hands
  // it to the loop.
  TimerTest() { loop().reset(clock_); }
  // RunLoop::main() is process-wide, so it is reset here to stop it holding this fixture's clock
  // after the test.
  ~TimerTest() override { loop().reset(std::make_shared<kit::VirtualClock>()); }

  static kit::RunLoop& loop() { return kit::RunLoop::main(); }

  /// A tick that records the virtual time it ran at.
  std::function<void()> recordTick() {
    // Captures this, so every timer using it must be gone before the fixture is destroyed; the
    // handles in each test are locals, so they are.
    return [this] { ticks_.push_back(loop().now()); };
  }

  // Shared between the loop and the test, so a test can jump time with clock_->set() without
  // running anything.
  std::shared_ptr<kit::VirtualClock> clock_ = std::make_shared<kit::VirtualClock>();
  std::vector<double> ticks_;
};

using Times = std::vector<double>;

TEST_F(TimerTest, RepeatingTimerFiresEveryIntervalAfterTheFirstInterval) {
  kit::Timer timer = kit::Timer::repeating(1.5, recordTick());
  loop().advance(1.0);
  EXPECT_TRUE(ticks_.empty());
  loop().advance(4.0);
  EXPECT_EQ(ticks_, (Times{1.5, 3.0, 4.5}));
  EXPECT_TRUE(timer.isValid());
}

TEST_F(TimerTest, RepeatingTimerDoesNotDrift) {
  // Ticks are counted from the start: adding 0.001 a thousand times would overshoot 1.0
  // and lose the last tick.
  int count = 0;
  kit::Timer timer = kit::Timer::repeating(0.001, [&count] { ++count; });
  loop().advance(1.0);
  EXPECT_EQ(count, 1000);
}

// Ticks are due at 0.3, 0.6 and 0.9, so ten steps of 0.1 must give the same three ticks one step
// of 1.0 would.
TEST_F(TimerTest, SplitAdvancesFireTheSameTicksAsOne) {
  kit::Timer timer = kit::Timer::repeating(0.3, recordTick());
  for (int step = 0; step < 10; ++step) loop().advance(0.1);
  EXPECT_EQ(ticks_.size(), 3u);
}

TEST_F(TimerTest, LateTickSkipsMissedTicksInsteadOfBursting) {
  kit::Timer timer = kit::Timer::repeating(1.0, recordTick());
  // set() moves time without running entries, so the ticks due at 1, 2 and 3 are all overdue at
  // once.
  clock_->set(3.5);  // the loop was busy for three and a half intervals

  // runDue() reports one entry run: the three missed ticks collapse into the single late one at
  // 3.5.
  EXPECT_EQ(loop().runDue(), 1);
  EXPECT_EQ(ticks_, (Times{3.5}));
  ASSERT_TRUE(loop().secondsUntilNextEntry().has_value());
  // The next tick is due at 4.0 on the original grid, and 4.0 - 3.5 = 0.5.
  EXPECT_DOUBLE_EQ(*loop().secondsUntilNextEntry(), 0.5);  // back on the 1 s grid
}

TEST_F(TimerTest, OneShotFiresOnceAndThenIsInvalid) {
  kit::Timer timer = kit::Timer::once(2.0, recordTick());
  EXPECT_TRUE(timer.isValid());
  loop().advance(10.0);
  EXPECT_EQ(ticks_, (Times{2.0}));
  EXPECT_FALSE(timer.isValid());
}

// The test asks only that a non-positive interval ticks at least once and that advance() still
// returns.
TEST_F(TimerTest, RepeatingTimerWithoutAPositiveIntervalStillAdvancesTime) {
  for (double interval : {0.0, -1.0}) {
    SCOPED_TRACE(interval);
    int count = 0;
    kit::Timer timer = kit::Timer::repeating(interval, [&count] { ++count; });
    loop().advance(0.01);  // would never return if the timer refired at one instant
    EXPECT_GT(count, 0);
  }
}

// Neither a default handle nor a once() with no closure holds a timer, and invalidate() on an
// empty handle does nothing.
TEST_F(TimerTest, EmptyHandleIsInvalidAndSafeToInvalidate) {
  kit::Timer timer;
  EXPECT_FALSE(timer.isValid());
  timer.invalidate();
  kit::Timer noTick = kit::Timer::once(1.0, nullptr);
  EXPECT_FALSE(noTick.isValid());
}

// The handle sits in an optional so the closure can refer to it before the assignment fills it in;
// only the tick at 1.0 runs.
TEST_F(TimerTest, InvalidateInsideItsOwnTickStopsIt) {
  std::optional<kit::Timer> timer;
  timer = kit::Timer::repeating(1.0, [&] {
    recordTick()();
    timer->invalidate();
    EXPECT_FALSE(timer->isValid());
  });
  loop().advance(5.0);
  EXPECT_EQ(ticks_, (Times{1.0}));
}

// A count of 1 also shows that resetting the handle cancelled the ticks due at 2 to 5.
TEST_F(TimerTest, DestroyingTheHandleInsideItsOwnTickKeepsTheRunningClosureAlive) {
  auto state = std::make_shared<int>(0);
  std::optional<kit::Timer> timer;
  timer = kit::Timer::repeating(1.0, [&timer, state] {
    timer.reset();  // destroys the handle while its closure runs
    ++*state;       // the closure's captures are still usable
  });
  loop().advance(5.0);
  EXPECT_EQ(*state, 1);
}

TEST_F(TimerTest, InvalidatedByAnotherEntryDueAtTheSameInstant) {
  // Which one is scheduled first decides who runs first at t = 1.
  kit::Timer victim;
  // Scheduled before victim, so at t = 1 this entry runs first and cancels victim before its first
  // tick.
  loop().after(1.0, [&victim] { victim.invalidate(); });
  victim = kit::Timer::repeating(1.0, recordTick());
  loop().advance(5.0);
  EXPECT_TRUE(ticks_.empty());

  // The clock now stands at 5. first was scheduled before second, so at t = 6 first ticks once,
  // then second invalidates it.
  kit::Timer first = kit::Timer::repeating(1.0, recordTick());
  kit::Timer second = kit::Timer::repeating(1.0, [&first] { first.invalidate(); });
  loop().advance(5.0);
  EXPECT_EQ(ticks_, (Times{6.0}));
}

// Both handles go out of scope before the loop advances, so neither timer ever fires.
TEST_F(TimerTest, DestroyingTheHandleCancelsTheTimer) {
  {
    kit::Timer timer = kit::Timer::repeating(1.0, recordTick());
    kit::Timer shot = kit::Timer::once(1.0, recordTick());
  }
  loop().advance(5.0);
  EXPECT_TRUE(ticks_.empty());
}

// After captured.reset() the closure holds the only reference to the int, so the weak pointer
// expires only if invalidate() frees the closure. The 100 s interval keeps it from firing
// meanwhile.
TEST_F(TimerTest, InvalidateReleasesTheClosureAtOnce) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  kit::Timer timer = kit::Timer::repeating(100.0, [captured] {});
  captured.reset();
  timer.invalidate();
  EXPECT_TRUE(watch.expired());
}

TEST_F(TimerTest, MovingTransfersOwnership) {
  kit::Timer source = kit::Timer::repeating(1.0, recordTick());
  kit::Timer moved(std::move(source));
  EXPECT_TRUE(moved.isValid());
  loop().advance(1.0);
  EXPECT_EQ(ticks_.size(), 1u);  // the moved-from handle did not cancel it
}

// The replaced timer never ticks, and the new one ticks at 1 and 2.
TEST_F(TimerTest, MoveAssigningOverALiveTimerCancelsTheOldOne) {
  int oldTicks = 0;
  kit::Timer timer = kit::Timer::repeating(1.0, [&oldTicks] { ++oldTicks; });
  timer = kit::Timer::repeating(1.0, recordTick());
  loop().advance(2.0);
  EXPECT_EQ(oldTicks, 0);
  EXPECT_EQ(ticks_.size(), 2u);
}

// timer is declared outside the block so that it outlives its loop. The local loop runs ticks at 1
// and 2, the main loop runs none of them, and the handle reads invalid once local is destroyed.
TEST_F(TimerTest, TimerOnItsOwnLoop) {
  auto clock = std::make_shared<kit::VirtualClock>();
  int count = 0;
  kit::Timer timer;
  {
    kit::RunLoop local(clock);
    timer = kit::Timer(
        1.0, kit::Timer::Repeat::repeating, [&count] { ++count; }, local);
    local.advance(2.0);
    loop().advance(5.0);  // the main loop knows nothing of it
  }
  EXPECT_EQ(count, 2);
  EXPECT_FALSE(timer.isValid());  // its loop is gone
}

}  // namespace
