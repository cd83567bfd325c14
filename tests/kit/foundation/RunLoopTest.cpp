/*
 * Tests a run loop that runs queued tasks and time-scheduled entries against a replaceable clock.
 * Most tests drive the shared main loop on a virtual clock, where advance moves time forward and
 * runs everything falling due. Entries run in due order, ties run in scheduling order, and queued
 * async work runs first at each instant. The fixture installs a fresh virtual clock before each
 * test and another after it, so pending work and time don't leak between tests. RealClockLoopTest
 * uses its own loop on the real clock to check waking, waiting and quitting across threads.
 */
#include "kit/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Timer.h"

namespace {

// The main loop on a fresh virtual clock, and a log of what ran at which virtual time.
class RunLoopTest : public testing::Test {
 protected:
  // reset installs the clock and also drops pending work, so the destructor's reset releases
  // anything a failed test left behind.
  RunLoopTest() { loop().reset(clock_); }
  ~RunLoopTest() override { loop().reset(std::make_shared<kit::VirtualClock>()); }

  static kit::RunLoop& loop() { return kit::RunLoop::main(); }

  /// A task that records `name@time` when it runs.
  std::function<void()> record(const std::string& name) {
    // The task captures this, so it must run before the fixture is gone; the destructor's reset
    // drops any that never ran.
    return [this, name] { log_.push_back(name + "@" + format(loop().now())); };
  }

  // Stream formatting prints whole seconds as 1 instead of 1.000000, which matches the expected
  // log strings.
  static std::string format(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
  }

  std::shared_ptr<kit::VirtualClock> clock_ = std::make_shared<kit::VirtualClock>();
  std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

// Async work has no due time and runs first at 0. The repeating timer fires at 1, 2 and 3, with
// "after" at 2.5 falling between. An entry due exactly at the end time still runs.
TEST_F(RunLoopTest, AsyncRunsFirstThenEntriesInDueOrder) {
  kit::Timer timer(1.0, kit::Timer::Repeat::repeating, record("timer"));
  loop().after(2.5, record("after"));
  loop().async(record("async"));

  loop().advance(3.0);

  EXPECT_EQ(log_, (Log{"async@0", "timer@1", "timer@2", "after@2.5", "timer@3"}));
  EXPECT_DOUBLE_EQ(loop().now(), 3.0);
}

// a, the timer b and c are all due at 1 and run in the order they were scheduled, after early at
// 0.5, so timers and after entries share one ordering.
TEST_F(RunLoopTest, SameInstantRunsInSchedulingOrder) {
  loop().after(1.0, record("a"));
  kit::Timer timer = kit::Timer::once(1.0, record("b"));
  loop().after(1.0, record("c"));
  loop().after(0.5, record("early"));

  loop().advance(1.0);

  EXPECT_EQ(log_, (Log{"early@0.5", "a@1", "b@1", "c@1"}));
}

// Delays set inside outer count from 1, giving now at 1, inner at 1.5 and later at 6. async and
// now both run at 1, before inner. later lies past the end at 2 and waits for the next advance,
// which reaches 6.
TEST_F(RunLoopTest, WorkScheduledByWorkRunsWhenItFallsDueWithinTheSameAdvance) {
  loop().after(1.0, [this] {
    record("outer")();
    loop().async(record("async"));
    loop().after(0.5, record("inner"));
    loop().after(5.0, record("later"));
    loop().after(0.0, record("now"));
  });

  loop().advance(2.0);
  EXPECT_EQ(log_, (Log{"outer@1", "async@1", "now@1", "inner@1.5"}));
  EXPECT_DOUBLE_EQ(loop().now(), 2.0);

  loop().advance(4.0);
  EXPECT_EQ(log_.back(), "later@6");
}

// advance(0) drains queued work, including work queued by queued work, without moving time, and
// leaves the entry due at 1 alone.
TEST_F(RunLoopTest, QueuedWorkRunsAtTheCurrentInstantBeforeTimeMovesOn) {
  loop().after(1.0, record("entry"));
  loop().async([this] {
    record("first")();
    loop().async(record("queuedByQueued"));
  });

  loop().advance(0.0);
  EXPECT_EQ(log_, (Log{"first@0", "queuedByQueued@0"}));

  loop().advance(1.0);
  EXPECT_EQ(log_.back(), "entry@1");
}

// Zero and negative delays run on advance(0), 0.999 falls short of 1, and a negative advance runs
// nothing. Each row resets to a fresh clock so earlier rows' entries don't fire.
TEST_F(RunLoopTest, DelayDecidesWhetherAnAdvanceRunsTheCall) {
  struct Case {
    double delay;
    double advanceBy;
    bool runs;
  };
  const Case cases[] = {
      {0.0, 0.0, true}, {-3.0, 0.0, true},  {1.0, 0.999, false},
      {1.0, 1.0, true}, {1.0, -5.0, false}, {0.25, 10.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "delay " << c.delay << ", advance " << c.advanceBy);
    loop().reset(std::make_shared<kit::VirtualClock>());
    bool ran = false;
    loop().after(c.delay, [&ran] { ran = true; });
    loop().advance(c.advanceBy);
    EXPECT_EQ(ran, c.runs);
  }
}

TEST_F(RunLoopTest, NegativeAdvanceNeverMovesTimeBack) {
  loop().advance(2.0);
  loop().advance(-1.0);
  EXPECT_DOUBLE_EQ(loop().now(), 2.0);
}

// runDue never moves the clock. The first call finds only the async task due at 0; after the clock
// is set to 1.5, "one" runs and "two", due at 2, waits.
TEST_F(RunLoopTest, RunDueRunsWhatIsDueByNowAndCountsIt) {
  loop().async(record("async"));
  loop().after(1.0, record("one"));
  loop().after(2.0, record("two"));

  EXPECT_EQ(loop().runDue(), 1);
  clock_->set(1.5);
  EXPECT_EQ(loop().runDue(), 1);
  EXPECT_EQ(log_, (Log{"async@0", "one@1.5"}));
  EXPECT_EQ(loop().runDue(), 0);
}

// The result is nullopt when idle, the time left before the next entry otherwise, and 0 once
// something is queued. Invalidating the timer removes its entry.
TEST_F(RunLoopTest, SecondsUntilNextEntryReportsQueuedScheduledAndIdle) {
  EXPECT_EQ(loop().secondsUntilNextEntry(), std::nullopt);

  kit::Timer timer = kit::Timer::once(2.0, [] {});
  EXPECT_DOUBLE_EQ(loop().secondsUntilNextEntry().value(), 2.0);
  loop().advance(0.5);
  EXPECT_DOUBLE_EQ(loop().secondsUntilNextEntry().value(), 1.5);

  loop().async([] {});
  EXPECT_DOUBLE_EQ(loop().secondsUntilNextEntry().value(), 0.0);
  loop().runDue();

  timer.invalidate();
  EXPECT_EQ(loop().secondsUntilNextEntry(), std::nullopt);
}

// The timer is bound to the loop, so reset invalidates it too; advance then moves only the fresh
// clock.
TEST_F(RunLoopTest, ResetDropsEverythingPending) {
  loop().async(record("async"));
  loop().after(1.0, record("after"));
  kit::Timer timer(1.0, kit::Timer::Repeat::repeating, record("timer"));

  auto freshClock = std::make_shared<kit::VirtualClock>();
  loop().reset(freshClock);
  loop().advance(5.0);

  EXPECT_TRUE(log_.empty());
  EXPECT_FALSE(timer.isValid());
  EXPECT_DOUBLE_EQ(freshClock->now(), 5.0);
  EXPECT_DOUBLE_EQ(clock_->now(), 0.0);
}

// After captured.reset the three pending closures are the last owners, so the expired weak pointer
// shows reset destroyed all of them.
TEST_F(RunLoopTest, ResetReleasesTheCapturesOfDroppedWork) {
  auto captured = std::make_shared<int>(0);
  std::weak_ptr<int> watch = captured;
  loop().async([captured] {});
  loop().after(1.0, [captured] {});
  kit::Timer timer(1.0, kit::Timer::Repeat::repeating, [captured] {});
  captured.reset();

  loop().reset(std::make_shared<kit::VirtualClock>());

  EXPECT_TRUE(watch.expired());
}

// Four threads post 2000 tasks each, and the wake handler fires once per post, 8000 in all. runDue
// on the test thread then runs every task there, which is why ran and allOnMain need no atomics.
TEST_F(RunLoopTest, AsyncFromSeveralThreadsRunsEverythingOnceOnTheMainThread) {
  constexpr int kThreads = 4;
  constexpr int kPostsPerThread = 2000;
  std::atomic<int> wakes{0};
  loop().setWakeHandler([&wakes] { ++wakes; });
  int ran = 0;  // only touched on this thread
  const auto mainThread = std::this_thread::get_id();
  bool allOnMain = true;

  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&] {
      for (int i = 0; i < kPostsPerThread; ++i) {
        loop().async([&] {
          ++ran;
          allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        });
      }
    });
  }
  for (auto& poster : posters) poster.join();

  EXPECT_EQ(wakes.load(), kThreads * kPostsPerThread);
  EXPECT_EQ(loop().runDue(), kThreads * kPostsPerThread);
  EXPECT_EQ(ran, kThreads * kPostsPerThread);
  EXPECT_TRUE(allOnMain);
  EXPECT_EQ(loop().runDue(), 0);
}

// A loop built without a clock uses the real clock, where advance cannot skip time: the queued
// task runs and the one due in an hour does not.
TEST_F(RunLoopTest, AdvanceOnARealClockOnlyRunsWhatIsDue) {
  kit::RunLoop realLoop;
  bool queuedRan = false;
  bool laterRan = false;
  realLoop.async([&] { queuedRan = true; });
  realLoop.after(3600.0, [&] { laterRan = true; });

  realLoop.advance(7200.0);

  EXPECT_TRUE(queuedRan);
  EXPECT_FALSE(laterRan);
}

// The real-clock loop, with no assertion on how long anything took.
class RealClockLoopTest : public testing::Test {
 protected:
  /// Turns the loop until `done` or a generous number of short turns have passed.
  void turnUntil(const std::atomic<bool>& done) {
    // At most 2000 turns of up to 0.01 seconds each, stopping as soon as done is set.
    for (int turn = 0; turn < 2000 && !done; ++turn) loop_.runOnce(0.01);
  }

  kit::RunLoop loop_;
};

TEST_F(RealClockLoopTest, RunOnceWakesForAsyncFromAnotherThread) {
  std::atomic<bool> ran{false};
  std::thread poster([&] { loop_.async([&] { ran = true; }); });
  turnUntil(ran);
  poster.join();
  EXPECT_TRUE(ran);
}

TEST_F(RealClockLoopTest, RunOnceWaitsForTheNextDueEntry) {
  std::atomic<bool> ran{false};
  loop_.after(0.02, [&] { ran = true; });
  loop_.runOnce(60.0);  // returns once the entry is due, not after the full wait
  EXPECT_TRUE(ran);
}

TEST_F(RealClockLoopTest, RepeatingTimerTicksOnTheRealClock) {
  std::atomic<int> ticks{0};
  std::atomic<bool> enough{false};
  kit::Timer timer(
      0.001, kit::Timer::Repeat::repeating, [&] { enough = ++ticks >= 3; }, loop_);
  turnUntil(enough);
  EXPECT_GE(ticks.load(), 3);
}

// run keeps turning until quit, which may be called from another thread; the task posted just
// before it still runs.
TEST_F(RealClockLoopTest, QuitFromAnotherThreadEndsRun) {
  std::atomic<bool> ran{false};
  std::thread poster([&] {
    loop_.async([&] { ran = true; });
    loop_.quit();
  });
  loop_.run();
  poster.join();
  EXPECT_TRUE(ran);
}

// waitForQueued blocks until work is queued or the timeout passes and reports which happened. It
// runs nothing and leaves the clock at 0. The following advance(0) then runs the posted task
// before "due", in line with the queued-first rule.
TEST_F(RunLoopTest, WaitForQueuedSeesWorkFromAnotherThreadWithoutRunningItOrMovingTime) {
  EXPECT_FALSE(loop().waitForQueued(0.001));  // nothing queued: the wait just ends
  loop().after(0, record("due"));
  std::thread poster([this] { loop().async(record("posted")); });
  EXPECT_TRUE(loop().waitForQueued(60.0));  // returns when the work arrives
  poster.join();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(loop().now(), 0.0);
  loop().advance(0);
  EXPECT_EQ(log_, (Log{"posted@0", "due@0"}));
}

}  // namespace
