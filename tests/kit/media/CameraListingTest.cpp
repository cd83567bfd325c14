// Listing cameras for a screen: the system's cameras are listed on a worker and answered on
// the main queue, so a listing that waits (the Camera portal asking the user) never holds
// up the main loop; the test camera answers at once, as virtual-time tests need.
#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/media/CameraSources.h"
#include "kit/media/PipeWireCameraSource.h"
#include "kit/media/SystemCameraSource.h"
#include "kit/media/V4l2CameraSource.h"
#include "tests/kit/foundation/ScopedEnvironment.h"
#include "tests/kit/media/BlockingCameraSource.h"
#include "tests/kit/media/CameraFixture.h"
#include "tests/support/TempDir.h"

namespace {

using camera_test::BlockingCameraSource;
using kit::media::CameraDevice;
using kit::media::SystemCameraSource;

class CameraListingTest : public CameraTest {
 protected:
  /// Collects the answers of listDevices.
  kit::media::CameraSource::DevicesDone collect() {
    return [this](std::vector<CameraDevice> devices) { answers_.push_back(std::move(devices)); };
  }

  std::shared_ptr<BlockingCameraSource> blocking_ = std::make_shared<BlockingCameraSource>(source_);
  std::vector<std::vector<CameraDevice>> answers_;
};

TEST_F(CameraListingTest, ASlowListingAnswersOnTheMainQueueWhileTheLoopRuns) {
  auto system = std::make_shared<SystemCameraSource>(
      std::vector<std::shared_ptr<kit::media::CameraSource>>{blocking_});
  system->listDevices(collect());
  system->listDevices(collect());  // asked again while the first listing waits
  ASSERT_TRUE(blocking_->waitUntilStarted(1));
  EXPECT_TRUE(answers_.empty());

  // The main loop goes on: timers fire while the listing waits.
  bool fired = false;
  kit::RunLoop::main().after(0.5, [&] { fired = true; });
  kit::RunLoop::main().advance(1);
  EXPECT_TRUE(fired);
  EXPECT_TRUE(answers_.empty());

  blocking_->release();
  ASSERT_TRUE(pumpUntil([&] { return answers_.size() == 2; }));
  EXPECT_EQ(answers_[0], source_->devices());
  EXPECT_EQ(answers_[1], answers_[0]);
  EXPECT_EQ(blocking_->started(), 1);  // both asks shared one listing
  EXPECT_EQ(system->name(), "blocking");

  // A later ask lists again: cameras come and go.
  source_->unplug(kit::media::TestCameraSource::kBackId);
  system->listDevices(collect());
  ASSERT_TRUE(pumpUntil([&] { return answers_.size() == 3; }));
  EXPECT_EQ(answers_[2].size(), 1u);
  EXPECT_EQ(blocking_->started(), 2);
}

// The worker keeps the source alive: the app may drop its choice of source meanwhile.
TEST_F(CameraListingTest, ASourceDroppedWhileListingStillAnswers) {
  auto system = std::make_shared<SystemCameraSource>(
      std::vector<std::shared_ptr<kit::media::CameraSource>>{blocking_});
  system->listDevices(collect());
  std::weak_ptr<SystemCameraSource> weak = system;
  system.reset();
  ASSERT_TRUE(blocking_->waitUntilStarted(1));
  blocking_->release();
  ASSERT_TRUE(pumpUntil([&] { return answers_.size() == 1; }));
  EXPECT_EQ(answers_[0].size(), 2u);
  ASSERT_TRUE(pumpUntil([&] { return weak.expired(); }));
}

// The test camera and "no camera" answer before listDevices returns, so virtual-time
// tests and the headless backend see their cameras in the same turn.
TEST_F(CameraListingTest, QuickSourcesAnswerAtOnce) {
  const struct {
    const char* choice;
    std::size_t cameras;
  } cases[] = {{"test", 2}, {"none", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    answers_.clear();
    kit::media::CameraSources::named(c.choice)->listDevices(collect());
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].size(), c.cameras);
  }
}

// With no bus, no PipeWire daemon and no video nodes there is nothing to wait for: the
// system source answers "none" on the next turns of the loop, and says nothing.
TEST_F(CameraListingTest, TheSystemWithNothingToAskAnswersNoCameras) {
  test_support::TempDir runtime{"quibo-no-cameras"};
  test_support::ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime.path().string());
  environment.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  environment.set("PIPEWIRE_REMOTE", std::nullopt);
  auto system =
      std::make_shared<SystemCameraSource>(std::vector<std::shared_ptr<kit::media::CameraSource>>{
          std::make_shared<kit::media::PipeWireCameraSource>(2),
          std::make_shared<kit::media::V4l2CameraSource>(runtime.path())});
  system->listDevices(collect());
  ASSERT_TRUE(pumpUntil([&] { return answers_.size() == 1; }));
  EXPECT_TRUE(answers_[0].empty());
  EXPECT_FALSE(system->accessRefused());
  EXPECT_TRUE(kit::console::captured().empty());
}

}  // namespace
