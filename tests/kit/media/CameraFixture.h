#pragma once
// Camera tests run in virtual time on the test camera. The camera's worker thread reads
// the virtual clock and hands pictures to the main loop; `pumpUntil` runs the main loop
// while it waits (in real time, bounded) for the pictures a step of virtual time made.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/VideoFrameSink.h"
#include "kit/media/TestCameraSource.h"
#include "tests/support/RecordingFrameSink.h"

/// A preview that keeps what it was shown, drawn at a fixed pixel size.
using RecordingSink = test_support::RecordingFrameSink;

namespace camera_test {

/// Runs the main loop until `done` holds, waiting up to 5 s of real time for the camera
/// thread; false when it never did.
inline bool pumpUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    kit::RunLoop::main().runDue();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    kit::RunLoop::main().waitForQueued(0.05);
  }
}

/// Whether the console showed `line`.
inline bool logged(const std::string& line) {
  for (const std::string& captured : kit::console::captured()) {
    if (captured == line) return true;
  }
  return false;
}

}  // namespace camera_test

class CameraTest : public testing::Test {
 protected:
  void SetUp() override {
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::console::clearCaptured();
    kit::console::setEcho(false);
  }
  void TearDown() override { kit::console::setEcho(true); }

  static bool pumpUntil(const std::function<bool()>& done) { return camera_test::pumpUntil(done); }
  static bool logged(const std::string& line) { return camera_test::logged(line); }

  std::shared_ptr<kit::media::TestCameraSource> source_ =
      std::make_shared<kit::media::TestCameraSource>();
};
