// The real `quibo` in a real SDL window, under the private X server that
// scripts/xvfb-test.sh starts (CTest: QuiboWindowUnderXvfb): the pointer clicks the
// schedule button, then Done, and after the default 3 s the call screen rings with the
// caller's name drawn where it belongs. Each step waits for what the window shows, read
// back from the X server, never for a fixed time.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/EndToEndFixture.h"
#include "tests/e2e/WindowShot.h"

namespace {

using e2e::Rgb;
using e2e::WindowShot;

// The phone shape the window shows, in points, and what the steps look at.
constexpr double kScreenWidth = 390;
constexpr double kScreenHeight = 844;
// Inside the home screen's green schedule button; a white scheduler row covers it.
constexpr double kProbeX = 300, kProbeY = 718;
// The scheduler's Done button in its navigation bar.
constexpr double kDoneX = 352, kDoneY = 69;
// The caller's name on the call screen (labelCaller).
constexpr double kCallerX = 24, kCallerY = 143, kCallerWidth = 342, kCallerHeight = 44;

// scripts/xvfb-test.sh sets QUIBO_SDL_TEST for the tests that need its private X server.
bool underPrivateXServer() {
  return std::getenv("QUIBO_SDL_TEST") != nullptr;
}

bool isGreen(Rgb pixel) {
  return pixel.g > 150 && pixel.g > pixel.r + 60 && pixel.g > pixel.b + 40;
}
bool isWhite(Rgb pixel) {
  return std::min({pixel.r, pixel.g, pixel.b}) > 230;
}

class QuiboWindowTest : public e2e::EndToEndTest {
 protected:
  enum class Settled { required, notRequired };

  void TearDown() override {
    if (quibo_ > 0) {
      ::kill(quibo_, SIGTERM);
      waitForExit(quibo_, 10);
    }
  }

  /// Starts quibo and finds its window; false (with a failure) when it does not show.
  bool launch() {
    quibo_ = startQuibo({"--screen", "390x844"});
    if (quibo_ <= 0) return false;
    const auto search = shell("timeout 30 xdotool search --sync --onlyvisible --name '^Quibo$'");
    std::istringstream ids(search.output);
    if (search.status != 0 || !(ids >> window_)) {
      ADD_FAILURE() << "no Quibo window: " << search.output << backgroundOutput();
      return false;
    }
    std::istringstream geometry(shell("xdotool getwindowgeometry --shell " + window_).output);
    for (std::string line; std::getline(geometry, line);) {
      const auto equals = line.find('=');
      if (equals == std::string::npos) continue;
      const int value = std::atoi(line.c_str() + equals + 1);
      const std::string key = line.substr(0, equals);
      if (key == "X") left_ = value;
      if (key == "Y") top_ = value;
      if (key == "WIDTH") width_ = value;
      if (key == "HEIGHT") height_ = value;
    }
    return width_ > 0 && height_ > 0;
  }

  /// A point on the phone screen in window pixels (the frame is letterboxed to fit).
  std::pair<int, int> toWindow(double x, double y) const {
    const double scale = std::min(width_ / kScreenWidth, height_ / kScreenHeight);
    return {static_cast<int>((width_ - kScreenWidth * scale) / 2 + x * scale),
            static_cast<int>((height_ - kScreenHeight * scale) / 2 + y * scale)};
  }
  double pixelsPerPoint() const { return std::min(width_ / kScreenWidth, height_ / kScreenHeight); }

  std::optional<WindowShot> shot() const {
    return WindowShot::capture(window_, width_, height_, folder());
  }

  /// Takes pictures until `shows` holds (and, when required, the picture holds still, so
  /// no animation is under way) or `seconds` pass; the last picture.
  std::optional<WindowShot> waitUntil(const std::function<bool(const WindowShot&)>& shows,
                                      Settled settled, double seconds = 30) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::optional<WindowShot> previous;
    while (std::chrono::steady_clock::now() < deadline) {
      auto current = shot();
      if (current && shows(*current) &&
          (settled == Settled::notRequired || (previous && *previous == *current))) {
        return current;
      }
      previous = std::move(current);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the next picture
    }
    return std::nullopt;
  }

  Rgb probe(const WindowShot& shot) const {
    const auto [x, y] = toWindow(kProbeX, kProbeY);
    return shot.at(x, y);
  }

  /// Clicks a point of the phone screen with the real pointer.
  bool click(double x, double y) const {
    const auto [windowX, windowY] = toWindow(x, y);
    const auto run =
        shell("timeout 20 xdotool mousemove --sync " + std::to_string(left_ + windowX) + " " +
              std::to_string(top_ + windowY) + " click 1");
    return run.status == 0;
  }

  pid_t quibo_ = -1;
  std::string window_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

TEST_F(QuiboWindowTest, ClickingScheduleThenDoneRingsWithTheCallersNameOnScreen) {
  if (!underPrivateXServer()) {
    GTEST_SKIP() << "needs a private X server: run through scripts/xvfb-test.sh (ctest -R Xvfb)";
  }
  if (shell("command -v xwd").status != 0) GTEST_SKIP() << "xwd (x11-apps) is not installed";
  ASSERT_TRUE(launch());

  ASSERT_TRUE(waitUntil([&](const WindowShot& s) { return isGreen(probe(s)); }, Settled::required))
      << "the home screen with its schedule button did not show";
  ASSERT_TRUE(click(kProbeX, kProbeY));
  ASSERT_TRUE(waitUntil([&](const WindowShot& s) { return isWhite(probe(s)); }, Settled::required))
      << "the scheduler did not open";
  ASSERT_TRUE(click(kDoneX, kDoneY));

  // Black while it waits its 3 s, then the wallpaper with the name in white.
  const auto [x, y] = toWindow(kCallerX, kCallerY);
  const int width = static_cast<int>(kCallerWidth * pixelsPerPoint());
  const int height = static_cast<int>(kCallerHeight * pixelsPerPoint());
  const auto ringing = waitUntil(
      [&](const WindowShot& s) {
        return s.meanBrightness(x, y, width, height) > 20 &&
               s.shareBrighterThan(200, x, y, width, height) > 0.01;
      },
      Settled::notRequired);
  ASSERT_TRUE(ringing) << "the caller's name never showed; last picture: "
                       << (folder() / "shot.png").string() << "\n"
                       << backgroundOutput();
}

}  // namespace
