// Listing cameras for a screen: the system's cameras are listed on a worker and answered on
// the main queue, so a listing that waits (the Camera portal asking the user) never holds
// up the main loop; the test camera answers at once, as virtual-time tests need.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

namespace {

/// A source the user refused the cameras (the portal said no).
class RefusedSource : public kit::media::CameraSource {
 public:
  std::string name() const override { return "refused"; }
  std::vector<CameraDevice> devices() override { return {}; }
  kit::media::CameraOpenResult open(const CameraDevice&) override { return std::string("no"); }
  bool accessRefused() const override { return true; }
};

// A check that must answer at once (the picker's sheet) learns the cameras from a listing
// in the background: nothing known while it blocks, its answer once it is done.
TEST_F(CameraListingTest, KnownDevicesNeverWaitAndLearnFromABackgroundListing) {
  auto system = std::make_shared<SystemCameraSource>(
      std::vector<std::shared_ptr<kit::media::CameraSource>>{blocking_});
  EXPECT_FALSE(system->knownDevices().has_value());
  ASSERT_TRUE(blocking_->waitUntilStarted(1));
  EXPECT_FALSE(system->knownDevices().has_value());  // asked again: the same listing
  EXPECT_EQ(blocking_->finished(), 0);

  blocking_->release();
  ASSERT_TRUE(pumpUntil([&] { return system->knownDevices().has_value(); }));
  EXPECT_EQ(*system->knownDevices(), source_->devices());
  EXPECT_EQ(blocking_->started(), 1);  // cameras found: nothing more to learn

  // A listing that found none is looked at again: a camera may be plugged in since.
  source_->unplug(kit::media::TestCameraSource::kFrontId);
  source_->unplug(kit::media::TestCameraSource::kBackId);
  system->listDevices(collect());
  ASSERT_TRUE(pumpUntil([&] { return answers_.size() == 1; }));
  EXPECT_EQ(system->knownDevices(), std::vector<CameraDevice>{});
  EXPECT_TRUE(blocking_->waitUntilStarted(3));
  // An ask now shares that listing (or follows it): once it answers, none is left running.
  system->listDevices(collect());
  ASSERT_TRUE(pumpUntil([&] { return answers_.size() == 2; }));
}

// Before a first listing only what the system shows without asking anyone counts: video
// nodes, a session bus (a portal may answer there), PipeWire's socket. A refusal is kept
// and not asked again.
TEST_F(CameraListingTest, MayHaveCamerasLooksWithoutOpeningOrAsking) {
  test_support::TempDir runtime{"quibo-camera-hints"};
  test_support::TempDir devices{"quibo-camera-nodes"};
  test_support::ScopedEnvironment environment;
  environment.set("XDG_RUNTIME_DIR", runtime.path().string());
  environment.set("PIPEWIRE_RUNTIME_DIR", std::nullopt);
  environment.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  environment.set("PIPEWIRE_REMOTE", std::nullopt);
  auto v4l2 = std::make_shared<kit::media::V4l2CameraSource>(devices.path());
  auto pipewire = std::make_shared<kit::media::PipeWireCameraSource>(2);
  auto system = std::make_shared<SystemCameraSource>(
      std::vector<std::shared_ptr<kit::media::CameraSource>>{pipewire, v4l2});
  EXPECT_FALSE(kit::media::CameraSources::named("none")->mayHaveCameras());
  EXPECT_FALSE(v4l2->mayHaveCameras());
  EXPECT_FALSE(pipewire->mayHaveCameras());
  EXPECT_FALSE(system->mayHaveCameras());

  // Names that are not video nodes, then one that is (a plain file: nothing is opened).
  for (const char* name : {"video", "videofoo", "vbi0", "media0"}) {
    std::ofstream(devices.path() / name).put('x');
  }
  EXPECT_FALSE(v4l2->mayHaveCameras());
  std::ofstream(devices.path() / "video2").put('x');
  EXPECT_TRUE(v4l2->mayHaveCameras());
  EXPECT_TRUE(system->mayHaveCameras());
  std::filesystem::remove(devices.path() / "video2");

  environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
  EXPECT_TRUE(pipewire->mayHaveCameras());
  environment.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
  environment.set("PIPEWIRE_REMOTE", "pipewire-0");
  EXPECT_TRUE(system->mayHaveCameras());

  auto refused = std::make_shared<SystemCameraSource>(
      std::vector<std::shared_ptr<kit::media::CameraSource>>{std::make_shared<RefusedSource>(),
                                                              blocking_});
  EXPECT_FALSE(refused->mayHaveCameras());
  EXPECT_EQ(refused->knownDevices(), std::vector<CameraDevice>{});
  EXPECT_EQ(blocking_->started(), 0);
}

}  // namespace
