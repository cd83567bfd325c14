// With no display SDL would quietly open its window on a driver that shows nothing; the
// backend refuses that unless the driver was asked for by name.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "kit/backend/SdlBackend.h"
#include "tests/kit/foundation/ScopedEnvironment.h"

namespace {

class SdlBackendWithoutDisplayTest : public testing::Test {
 protected:
  SdlBackendWithoutDisplayTest() {
    environment_.set("DISPLAY", std::nullopt);
    environment_.set("WAYLAND_DISPLAY", std::nullopt);
    environment_.set("SDL_VIDEODRIVER", std::nullopt);
  }
  test_support::ScopedEnvironment environment_;
};

TEST_F(SdlBackendWithoutDisplayTest, NoDisplayIsAnErrorRatherThanAWindowNobodySees) {
  std::string error;
  auto backend = kit::SdlBackend::open({"Quibo"}, &error);
  if (backend) {
    // A machine with a console display (KMSDRM) really shows the window.
    const std::string driver = SDL_GetCurrentVideoDriver();
    EXPECT_NE(driver, "offscreen");
    EXPECT_NE(driver, "dummy");
    GTEST_SKIP() << "this machine shows windows through " << driver;
  }
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST_F(SdlBackendWithoutDisplayTest, TheOffscreenDriverServesWhenAskedForByName) {
  environment_.set("SDL_VIDEODRIVER", "offscreen");
  std::string error;
  auto backend = kit::SdlBackend::open({"Quibo"}, &error);
  ASSERT_TRUE(backend) << error;
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
}

}  // namespace
