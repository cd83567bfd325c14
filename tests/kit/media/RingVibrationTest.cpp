#include "kit/media/RingVibration.h"

#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioEventLog.h"
#include "kit/services/FeedbackService.h"
#include "tests/kit/media/MediaFixture.h"
#include "tests/support/PrivateBus.h"

namespace {

using kit::media::RingVibration;

constexpr const char* kFeedbackXml = R"(<node><interface name="org.sigxcpu.Feedback">
  <method name="TriggerFeedback">
    <arg direction="in" type="s" name="app_id"/><arg direction="in" type="s" name="event"/>
    <arg direction="in" type="a{sv}" name="hints"/><arg direction="in" type="i" name="timeout"/>
    <arg direction="out" type="u" name="id"/>
  </method>
  <method name="EndFeedback"><arg direction="in" type="u" name="id"/></method>
</interface></node>)";

// Counts the buzzes logged so far, which is how the tests tell the motor path from the service
// path.
std::size_t buzzes() {
  return kit::media::eventLogJson()["vibrations"].size();
}

class RingVibrationTest : public MediaTest {
 protected:
  void TearDown() override { kit::SessionBus::setDesktop({}); }
};

TEST_F(RingVibrationTest, WithoutAHapticsServiceTheMotorBuzzesEverySecondUntilStopped) {
  auto vibration = RingVibration::start(1.0);
  EXPECT_TRUE(vibration.isActive());
  // At one buzz a second, 3.5 s of virtual time gives three buzzes.
  kit::RunLoop::main().advance(3.5);
  EXPECT_EQ(buzzes(), 3u);
  vibration.stop();
  EXPECT_FALSE(vibration.isActive());
  // Three more seconds would add three buzzes if the timer were still running.
  kit::RunLoop::main().advance(3);
  EXPECT_EQ(buzzes(), 3u) << "no buzz after the stop";
}

// A private bus with a stand-in haptics service that answers every trigger with id 7.
class RingVibrationOnBusTest : public RingVibrationTest {
 protected:
  void SetUp() override {
    RingVibrationTest::SetUp();
    // A machine that cannot start a bus skips these tests instead of failing them.
    if (auto missing = bus_.start()) GTEST_SKIP() << "no private session bus: " << *missing;
    client_ = kit::SessionBus::connect(bus_.address());
    ASSERT_NE(client_, nullptr);
    // Every later session-bus lookup gets this client until TearDown resets the getter.
    kit::SessionBus::setDesktop([client = client_] { return client; });
  }

  void startFeedbackd() {
    service_ = std::make_unique<test_support::StandInService>(
        bus_.address(), kit::FeedbackService::kBusName, kit::FeedbackService::kPath, kFeedbackXml,
        [](const std::string& method, GVariant*) -> GVariant* {
          // Only TriggerFeedback gets a reply value, and the fixed id 7 is what the EndFeedback
          // checks expect.
          return method == "TriggerFeedback" ? g_variant_new("(u)", 7u) : nullptr;
        });
    ASSERT_TRUE(service_->isConnected());
  }

  /// Lets the service's reply reach the main loop and runs it.
  static void deliverReplies() {
    // Waits up to 5 s for the reply to reach the main loop's queue, then runs what is due so the
    // vibration learns its id.
    ASSERT_TRUE(kit::RunLoop::main().waitForQueued(5)) << "the service never answered";
    kit::RunLoop::main().runDue();
  }

  test_support::PrivateBus bus_;
  std::shared_ptr<kit::SessionBus> client_;
  std::unique_ptr<test_support::StandInService> service_;
};

TEST_F(RingVibrationOnBusTest, TheServiceRunsTheIncomingCallEventUntilTheRingStops) {
  startFeedbackd();
  auto vibration = RingVibration::start(1.0);
  ASSERT_TRUE(service_->waitForCalls(1));
  deliverReplies();
  EXPECT_EQ(service_->calls()[0].method, "TriggerFeedback");
  EXPECT_EQ(service_->calls()[0].arguments,
            "('quibo', 'phone-incoming-call', {'profile': <'quiet'>}, 0)")
      << "the incoming-call event, motor only, repeating until ended";

  kit::RunLoop::main().advance(3.5);
  // After 3.5 s there is one log entry and still one call, where the motor path alone would have
  // logged three buzzes.
  EXPECT_EQ(buzzes(), 1u) << "the service buzzes; the motor is left alone";
  EXPECT_EQ(service_->calls().size(), 1u);

  vibration.stop();
  ASSERT_TRUE(service_->waitForCalls(2));
  EXPECT_EQ(service_->calls()[1].method, "EndFeedback");
  EXPECT_EQ(service_->calls()[1].arguments, "(7,)");
  EXPECT_FALSE(vibration.isActive());
}

TEST_F(RingVibrationOnBusTest, AStopBeforeTheServiceAnswersEndsTheEventOnceItHasAnId) {
  startFeedbackd();
  {
    // The handle is destroyed at the closing brace, before deliverReplies lets the reply in, so
    // the id that arrives later must still be ended.
    auto vibration = RingVibration::start(1.0);
    // Answered at once: the handle goes before the service's reply is seen.
  }
  ASSERT_TRUE(service_->waitForCalls(1));
  deliverReplies();
  // A second call shows the late id was ended rather than dropped.
  ASSERT_TRUE(service_->waitForCalls(2)) << "the event must not ring on";
  EXPECT_EQ(service_->calls()[1].arguments, "(7,)");
}

TEST_F(RingVibrationOnBusTest, ABusWithoutTheServiceFallsBackToTheMotor) {
  // No service was started, so the motor buzzes: two buzzes by 2.5 s.
  auto vibration = RingVibration::start(1.0);
  kit::RunLoop::main().advance(2.5);
  EXPECT_EQ(buzzes(), 2u);
}

}  // namespace
