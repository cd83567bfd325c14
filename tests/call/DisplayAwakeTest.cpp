// The display stays awake exactly while a call screen is on show and its call has not
// ended: waiting (the black screen of a phone put away), ringing and answered. Whatever
// way the screen goes, it lets go.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kit/services/IdleInhibitor.h"
#include "model/QBRingTimeout.h"
#include "tests/call/CallScreenFixture.h"

namespace {

using kit::IdleInhibitor;

class DisplayAwakeTest : public CallScreenTest {
 protected:
  void SetUp() override {
    CallScreenTest::SetUp();
    ASSERT_FALSE(IdleInhibitor::isInhibited()) << "a hold left over from another test";
  }

  static bool awake() { return IdleInhibitor::isInhibited(); }

 public:
  /// Closes whatever the start screen presents.
  void dismissFromStart() { start_->dismiss(false); }
  /// Lets go of the screen and the window it is shown in, as quitting the app does.
  void dropWindow() {
    screen_.reset();
    start_ = std::make_shared<kit::ViewController>();
    window_ = std::make_unique<kit::Window>();
    kit::setRootViewController(*window_, start_);
  }
};

TEST_F(DisplayAwakeTest, AwakeWhileWaitingRingingAndAnsweredNotOnceHungUp) {
  prefs().setInteger(QBKeys::behaviorCallEnd, 0);  // the call-ended wallpaper stays shown
  EXPECT_FALSE(awake()) << "the start screen may blank";
  auto& screen = show(5);
  EXPECT_TRUE(awake()) << "waiting";
  advance(5);
  ASSERT_EQ(screen.state(), QBCallState::calling);
  EXPECT_TRUE(awake()) << "ringing";
  answer();
  ASSERT_EQ(screen.state(), QBCallState::answer);
  advance(600);
  EXPECT_TRUE(awake()) << "answered";
  hangUp();
  EXPECT_FALSE(awake()) << "the call has ended";
  advance(2);
  EXPECT_FALSE(awake()) << "under the call-ended wallpaper too";
  EXPECT_EQ(IdleInhibitor::holdCount(), 0);
}

TEST_F(DisplayAwakeTest, EveryWayTheScreenGoesLetsTheDisplayBlank) {
  struct Case {
    const char* name;
    std::function<void(DisplayAwakeTest&)> leave;
  };
  const Case cases[] = {
      {"hung up, back to the start",
       [](DisplayAwakeTest& test) {
         prefs().setInteger(QBKeys::behaviorCallEnd, 1);
         test.screen().startCall();
         test.screen().onButtonCancel();
         test.advance(1.5);
       }},
      {"given up",
       [](DisplayAwakeTest& test) {
         ASSERT_TRUE(QBRingTimeout::setSeconds(20));
         test.screen().startCall();  // the give-up is set when ringing starts
         test.advance(20);
         EXPECT_EQ(test.screen().state(), QBCallState::cancelled);
       }},
      {"dismissed while waiting", [](DisplayAwakeTest& test) { test.dismissFromStart(); }},
      {"released with the window", [](DisplayAwakeTest& test) { test.dropWindow(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QBRingTimeout::setSeconds(0);
    show(60);
    ASSERT_TRUE(awake());
    c.leave(*this);
    EXPECT_FALSE(awake());
    EXPECT_EQ(IdleInhibitor::holdCount(), 0);
  }
}

TEST_F(DisplayAwakeTest, ANewCallOverAWaitingOneHoldsTheDisplayInItsPlace) {
  prefs().setInteger(QBKeys::behaviorCallEnd, 1);
  auto& waiting = show(60);
  auto waitingScreen = screen_;
  presentCallOver(waiting, 1);
  EXPECT_FALSE(waiting.keepsDisplayAwake()) << "covered";
  EXPECT_TRUE(screen_->keepsDisplayAwake());
  EXPECT_EQ(IdleInhibitor::holdCount(), 1);

  advance(1);
  answer();
  hangUp();
  EXPECT_FALSE(screen_->keepsDisplayAwake());
  advance(1.5);
  ASSERT_EQ(kit::topMostViewController(), &waiting);
  EXPECT_TRUE(waiting.keepsDisplayAwake()) << "the waiting call is on show again";
  EXPECT_EQ(IdleInhibitor::holdCount(), 1);
  screen_ = waitingScreen;
}

}  // namespace
