/*
 * Checks kit::NotificationCenter. Observers of a name run in the order added and stop through a
 * token, a dying owner or a scoped kit::Observation. Delivery is either on the posting thread or
 * queued to the main run loop, and queued calls recheck owner and removal when they run. Handlers
 * may add, remove and post during delivery, and concurrent posts and removals must not corrupt the
 * observer list. Each test uses its own centre, and the main loop is reset to a virtual clock
 * before and after so queued deliveries do not cross tests.
 */
#include "kit/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"

namespace {

using Delivery = kit::NotificationCenter::Delivery;
using Log = std::vector<std::string>;

// A private centre (so tests do not share observers) and the main loop on virtual time,
// where main-queue deliveries land.
class NotificationCenterTest : public testing::Test {
 protected:
  NotificationCenterTest() { kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>()); }
  ~NotificationCenterTest() override {
    // Resetting again on the way out discards main-queue deliveries a test left pending.
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
  }

  /// A handler that appends `name` to the log.
  std::function<void()> record(const std::string& name) {
    // The handler captures the fixture, so it must not outlive it; each centre here is a fixture
    // member.
    return [this, name] { log_.push_back(name); };
  }

  kit::NotificationCenter center_;
  Log log_;
};

TEST_F(NotificationCenterTest, PostReachesObserversOfThatNameInTheOrderAdded) {
  center_.addObserver("changed", record("a"));
  center_.addObserver("other", record("other"));
  center_.addObserver("changed", record("b"));
  center_.addObserver("changed", record("c"));

  center_.post("changed");

  EXPECT_EQ(log_, (Log{"a", "b", "c"}));
  EXPECT_EQ(center_.observerCount("changed"), 3u);
  EXPECT_EQ(center_.observerCount("nobody"), 0u);
}

TEST_F(NotificationCenterTest, RemoveByTokenStopsOnlyThatObserver) {
  center_.addObserver("changed", record("a"));
  const auto token = center_.addObserver("changed", record("b"));
  center_.addObserver("changed", record("c"));

  center_.removeObserver(token);
  // Removing the same token twice or an unknown token changes nothing.
  center_.removeObserver(token);   // twice is harmless
  center_.removeObserver(987654);  // so is an unknown token
  center_.post("changed");

  EXPECT_EQ(log_, (Log{"a", "c"}));
  EXPECT_EQ(center_.observerCount("changed"), 2u);
}

TEST_F(NotificationCenterTest, OwnerDeathRemovesTheObserver) {
  auto owner = std::make_shared<int>(1);
  center_.addObserver("changed", owner, record("owned"));
  center_.addObserver("changed", record("free"));
  EXPECT_EQ(center_.observerCount("changed"), 2u);

  owner.reset();
  center_.post("changed");

  EXPECT_EQ(log_, (Log{"free"}));
  // The dead owner's observer is dropped, not merely skipped, since the count falls to one.
  EXPECT_EQ(center_.observerCount("changed"), 1u);
}

TEST_F(NotificationCenterTest, OwnerStaysAliveForTheWholeCall) {
  auto owner = std::make_shared<int>(1);
  std::weak_ptr<int> watch = owner;
  bool aliveAfterLastReferenceDropped = false;
  center_.addObserver("changed", owner, [&] {
    owner.reset();  // the last outside reference goes mid-call
    aliveAfterLastReferenceDropped = !watch.expired();
  });

  center_.post("changed");

  // The centre holds the owner alive while its handler runs, and the owner expires only after post
  // returns.
  EXPECT_TRUE(aliveAfterLastReferenceDropped);
  EXPECT_TRUE(watch.expired());
}

TEST_F(NotificationCenterTest, HandlerMayRemoveObserversDuringDelivery) {
  kit::NotificationCenter::Token self = 0;
  kit::NotificationCenter::Token later = 0;
  self = center_.addObserver("changed", [&] {
    log_.push_back("self");
    center_.removeObserver(self);
    center_.removeObserver(later);
  });
  later = center_.addObserver("changed", record("later"));
  center_.addObserver("changed", record("last"));

  center_.post("changed");
  center_.post("changed");

  // Removing "later" mid-delivery stops it within the same post, and "self" removes itself after
  // its first call, leaving "last" for both posts.
  EXPECT_EQ(log_, (Log{"self", "last", "last"}));
}

TEST_F(NotificationCenterTest, HandlerMayAddObserversDuringDelivery) {
  center_.addObserver("changed", [&] {
    log_.push_back("adder");
    center_.addObserver("changed", record("added"));
  });

  center_.post("changed");
  // An observer added during delivery is not called by the post that is running.
  EXPECT_EQ(log_, (Log{"adder"}));  // the new observer first hears the next post

  log_.clear();
  center_.post("changed");
  EXPECT_EQ(log_, (Log{"adder", "added"}));
}

TEST_F(NotificationCenterTest, HandlerMayPostAnotherNotification) {
  center_.addObserver("first", [&] {
    log_.push_back("first");
    center_.post("second");
  });
  center_.addObserver("second", record("second"));

  center_.post("first");

  EXPECT_EQ(log_, (Log{"first", "second"}));
}

TEST_F(NotificationCenterTest, EmptyHandlerIsNotAdded) {
  // A null handler is refused with token 0 and registers nothing.
  EXPECT_EQ(center_.addObserver("changed", nullptr), 0u);
  center_.post("changed");
  EXPECT_EQ(center_.observerCount("changed"), 0u);
}

TEST_F(NotificationCenterTest, ObservationRemovesTheObserverWhenItGoes) {
  {
    kit::Observation observation(center_, center_.addObserver("changed", record("scoped")));
    center_.post("changed");
  }
  center_.post("changed");
  EXPECT_EQ(log_, (Log{"scoped"}));

  kit::Observation moved;
  {
    kit::Observation original(center_, center_.addObserver("changed", record("moved")));
    // The move hands the registration to moved, so destroying original removes nothing.
    moved = std::move(original);
  }
  center_.post("changed");
  EXPECT_EQ(log_, (Log{"scoped", "moved"}));

  // Assigning an empty Observation removes the observer that moved held.
  moved = kit::Observation();
  EXPECT_EQ(center_.observerCount("changed"), 0u);
}

TEST_F(NotificationCenterTest, PostingDeliveryRunsOnThePostingThread) {
  std::thread::id handlerThread;
  center_.addObserver("changed", [&] { handlerThread = std::this_thread::get_id(); });
  std::thread::id posterThread;
  std::thread poster([&] {
    posterThread = std::this_thread::get_id();
    center_.post("changed");
  });
  poster.join();
  EXPECT_EQ(handlerThread, posterThread);
}

TEST_F(NotificationCenterTest, MainQueueDeliveryFromAnotherThreadRunsOnTheMainLoop) {
  const auto mainThread = std::this_thread::get_id();
  std::vector<std::thread::id> calls;
  center_.addObserver(
      "changed", [&] { calls.push_back(std::this_thread::get_id()); }, Delivery::mainQueue);

  std::thread poster([&] { center_.post("changed"); });
  poster.join();
  EXPECT_TRUE(calls.empty());  // waits for the main loop

  // advance(0) runs what is already due on the virtual clock, here the queued delivery, on the
  // calling thread.
  kit::RunLoop::main().advance(0);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls.front(), mainThread);
}

TEST_F(NotificationCenterTest, MainQueueDeliveryRechecksOwnerAndRemovalWhenItRuns) {
  auto owner = std::make_shared<int>(1);
  center_.addObserver("changed", owner, record("owned"), Delivery::mainQueue);
  const auto token = center_.addObserver("changed", record("removed"), Delivery::mainQueue);
  center_.addObserver("changed", record("kept"), Delivery::mainQueue);

  center_.post("changed");
  owner.reset();
  center_.removeObserver(token);
  // The owner dies and the token is removed after posting but before the loop runs, so only "kept"
  // fires.
  kit::RunLoop::main().advance(0);

  EXPECT_EQ(log_, (Log{"kept"}));
}

TEST_F(NotificationCenterTest, ConcurrentPostsAndRemovalsAreSafe) {
  std::atomic<int> calls{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> posters;
  for (int t = 0; t < 3; ++t) {
    posters.emplace_back([&] {
      while (!stop) center_.post("changed");
    });
  }
  for (int round = 0; round < 500; ++round) {
    auto owner = std::make_shared<int>(round);
    // Each round's owner dies at the end of its iteration and the token observer is removed at
    // once, so none should be counted once the posters stop.
    center_.addObserver("changed", owner, [owner = std::weak_ptr<int>(owner), &calls] {
      if (!owner.expired()) ++calls;
    });
    const auto token = center_.addObserver("changed", [&calls] { ++calls; });
    center_.removeObserver(token);
  }
  stop = true;
  for (auto& poster : posters) poster.join();
  EXPECT_EQ(center_.observerCount("changed"), 0u);
}

}  // namespace
