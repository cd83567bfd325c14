// The ringing call screen in a real SDL window, answered with the mouse: it runs under a
// private X server started by scripts/xvfb-test.sh (CTest: CallSlideDragUnderXvfb), and
// xdotool presses the slide thumb, drags it to the end of the track and lets go.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "call/QBViewSlideToAnswer.h"
#include "kit/backend/SdlBackend.h"
#include "kit/ui/Label.h"
#include "tests/call/CallScreenFixture.h"
#include "tests/support/RealPointer.h"

namespace {

using test_support::chain;
using test_support::moveTo;

constexpr const char* kTitle = "Quibo call drag test";
// Points from the end of the track where the pointer lets go.
constexpr double kReleaseBeforeEnd = 2;
constexpr int kDragSteps = 6;

class CallScreenInSdlWindowTest : public CallScreenTest {
 protected:
  /// Turns the real loop until `condition` holds or `deadline` passes.
  bool turnUntil(kit::SdlBackend& backend, const std::function<bool()>& condition,
                 test_support::Deadline deadline) {
    while (!condition() && std::chrono::steady_clock::now() < deadline) backend.runOnce(0.02);
    return condition();
  }
};

TEST_F(CallScreenInSdlWindowTest, DraggingTheSlideThumbToTheEndWithTheMouseAnswers) {
  if (!test_support::underPrivateXServer()) GTEST_SKIP() << test_support::kNeedsPrivateXServer;
  window_.reset();  // the screen shows in the real window instead
  auto backend = kit::SdlBackend::open({kTitle, false});
  ASSERT_TRUE(backend);
  screen_ = kit::Storyboard::named("Main").instantiate<QBCallVC>("QBCallVC");
  screen_->setDelay(0);
  kit::setRootViewController(backend->window(), screen_);

  const auto deadline = test_support::secondsFromNow(60);
  ASSERT_TRUE(test_support::waitUntilShown(*backend, kTitle, deadline)) << "xdotool failed";
  ASSERT_TRUE(turnUntil(
      *backend, [&] { return screen_->state() == QBCallState::calling; }, deadline));

  // From the thumb's middle to the right end of the track, in a few steps as a hand would.
  auto& thumb = named("thumbView");
  auto& control = *named<QBViewSlideToAnswer>("viewSlide").slide2;
  const kit::Point grab = thumb.convertToWindow(thumb.bounds().center());
  const kit::Point end = control.convertToWindow(
      {control.bounds().width() - kReleaseBeforeEnd, control.bounds().height() / 2});
  std::vector<std::vector<std::string>> drag{moveTo(*backend, grab), {"mousedown", "1"}};
  for (int step = 1; step <= kDragSteps; ++step) {
    const double x = grab.x + (end.x - grab.x) * step / kDragSteps;
    drag.push_back(moveTo(*backend, kit::Point{x, grab.y}));
  }
  drag.push_back({"mouseup", "1"});
  EXPECT_TRUE(test_support::xdotool(*backend, chain(drag), deadline)) << "xdotool failed";

  // Connecting, then 0.2 s later the call is in progress with the pad and the call time.
  EXPECT_TRUE(turnUntil(
      *backend, [&] { return screen_->state() == QBCallState::answer; }, deadline))
      << "state " << static_cast<int>(screen_->state());
  EXPECT_EQ(named<kit::Label>("labelStatus").text().substr(0, 3), "00:");
  EXPECT_TRUE(turnUntil(
      *backend, [&] { return named("viewPad").presentationAlpha() == 1; }, deadline))
      << "the pad fades in";
  EXPECT_GT(backend->framesPresented(), 0);

  backend.reset();
}

}  // namespace
