// The contract every call screen keeps whatever its look, run for all twelve styles: it
// rings at the delay and not before, answers by the finger, counts the call time, hangs
// up by the finger, applies the call-end behaviour the user chose, and once let go is
// freed with nothing of it left in the run loop. A style without its own screen yet runs
// it on the default one, as the scheduler shows it; each themed screen joins by having
// its scene in the storyboard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "kit/ui/ImageView.h"
#include "kit/ui/Screen.h"
#include "model/QBBehavior.h"
#include "model/QBTheme.h"
#include "tests/call/CallScreenFixture.h"

namespace {

using Behaviour = QBCallEndBehavior;

class CallScreenContractTest : public CallScreenTest,
                               public testing::WithParamInterface<std::tuple<QBTheme, Behaviour>> {
 protected:
  QBTheme style() const { return std::get<0>(GetParam()); }
  Behaviour behaviour() const { return std::get<1>(GetParam()); }

  /// The style's own screen, or the default one while the style has none.
  QBCallVC& showStyle(int delay) {
    auto& board = kit::Storyboard::named("Main");
    const std::string own = style().storyboardId();
    screen_ = board.instantiate<QBCallVC>(board.hasScene(own) ? own : "QBCallVC");
    screen_->setDelay(delay);
    start_->present(screen_, false);
    return *screen_;
  }
};

TEST_P(CallScreenContractTest, RingsAnswersCountsHangsUpEndsAndLeavesNothingBehind) {
  QBTheme::setCurrent(style());
  prefs().setInteger(QBKeys::behaviorCallEnd, static_cast<int>(behaviour()));
  prefs().setBoolean(QBKeys::toneVibro, true);
  selectRingtone(10);
  const auto message = selectVoiceMessage(30);
  std::weak_ptr<QBCallVC> weak;
  {
    auto& screen = showStyle(7);
    weak = screen_;
    advance(6.99);
    ASSERT_EQ(screen.state(), QBCallState::waiting) << "not before the delay";
    advance(0.01);
    ASSERT_EQ(screen.state(), QBCallState::calling) << "rings at the delay";
    ASSERT_FALSE(sounds().empty());
    EXPECT_EQ(sounds().back().source, ringtonePath_);

    answer();
    ASSERT_EQ(screen.state(), QBCallState::answer);
    advance(3);
    EXPECT_EQ(screen.timerSeconds(), 3) << "counts the call time";
    EXPECT_EQ(sounds().back().source == message, !style().isVideo())
        << "audio styles play the voice message, video styles do not";

    hangUp();
    EXPECT_EQ(screen.state(), QBCallState::cancelled);
    EXPECT_EQ(screen.timerSeconds(), 0);
    advance(1.5);
    switch (behaviour()) {
      case Behaviour::showWallpaper:
        ASSERT_TRUE(named<kit::ImageView>("background").image());
        EXPECT_EQ(named<kit::ImageView>("background").image()->resourceName(),
                  QBBehavior::hangWallpaper(kit::Screen::main().bounds().height()).resourceName());
        EXPECT_EQ(start_->presentedViewController(), screen_);
        break;
      case Behaviour::backToBeginning:
        EXPECT_EQ(start_->presentedViewController(), nullptr) << "back where it started";
        break;
      case Behaviour::closeApp:
        EXPECT_EQ(exitStatus_, 0) << "the app ends";
        break;
    }
    EXPECT_FALSE(QBPlayer::shared().player && QBPlayer::shared().player->isPlaying())
        << "the call's sound ends with it";
  }

  if (start_->presentedViewController()) start_->dismiss(false);
  screen_.reset();
  EXPECT_TRUE(weak.expired()) << "the screen is freed";
  advance(2);  // what the screen started runs out (animations, the dismissal)
  EXPECT_FALSE(kit::RunLoop::main().secondsUntilNextEntry()) << "nothing of it is left to run";
}

std::string caseName(const testing::TestParamInfo<std::tuple<QBTheme, Behaviour>>& info) {
  static const char* const kBehaviours[] = {"Wallpaper", "BackToBeginning", "CloseApp"};
  std::string style = std::get<0>(info.param).storyboardId();
  return style + "_" + kBehaviours[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, CallScreenContractTest,
                         testing::Combine(testing::ValuesIn(QBTheme::allCases()),
                                          testing::Values(Behaviour::showWallpaper,
                                                          Behaviour::backToBeginning,
                                                          Behaviour::closeApp)),
                         caseName);

}  // namespace
