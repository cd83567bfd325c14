/*
 * Tests Vibration, which scans an input-event folder for a device with a motor. When it finds
 * none, each vibrate call returns false but still logs a buzz with the virtual time and a null
 * device.
 */
#include "kit/media/Vibration.h"

#include <gtest/gtest.h>

#include <fstream>

#include "kit/foundation/Console.h"
#include "kit/media/AudioEventLog.h"
#include "tests/kit/media/MediaFixture.h"

namespace {

using VibrationTest = MediaTest;

TEST_F(VibrationTest, WithoutAMotorTheBuzzIsOnlyLogged) {
  // Event devices that are plain files: no force feedback to be found.
  std::ofstream(folder_.path() / "event0") << "";
  std::ofstream(folder_.path() / "mouse0") << "";
  // The files are empty regular files, so the scan sees names but no force feedback, and device()
  // stays empty.
  kit::media::Vibration vibration(folder_.path());
  EXPECT_EQ(vibration.device(), std::nullopt);
  kit::RunLoop::main().advance(1.0);
  EXPECT_FALSE(vibration.vibrate());
  kit::RunLoop::main().advance(1.0);
  EXPECT_FALSE(vibration.vibrate());

  const auto log = kit::media::eventLogJson();
  ASSERT_EQ(log["vibrations"].size(), 2u);
  // The times come from the run loop's virtual clock: 1.0 s and 2.0 s after the two advances.
  EXPECT_DOUBLE_EQ(log["vibrations"][0]["time"].get<double>(), 1.0);
  EXPECT_DOUBLE_EQ(log["vibrations"][1]["time"].get<double>(), 2.0);
  EXPECT_TRUE(log["vibrations"][0]["device"].is_null());
  EXPECT_TRUE(log["audio"].empty());

  const auto lines = kit::console::captured();
#ifdef NDEBUG
  // Only builds without NDEBUG print one line per buzz.
  EXPECT_TRUE(lines.empty());
#else
  EXPECT_EQ(lines, (std::vector<std::string>{"vibrate", "vibrate"}));
#endif
}

TEST_F(VibrationTest, AMissingInputFolderIsNoMotor) {
  // A folder that does not exist gives no motor rather than an error.
  kit::media::Vibration vibration(folder_.path() / "no-such-folder");
  EXPECT_FALSE(vibration.vibrate());
}

}  // namespace
