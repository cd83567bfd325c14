// A call left ringing gives up after the length the user chose, like a missed call: the
// ringtone and the buzz stop at that second, the screen goes through the ended state and
// runs the call-end behaviour. In every style, as they all share the base's states; never
// once answered; never when the choice is off.
#include <gtest/gtest.h>

#include <string>

#include "model/QBRingTimeout.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

constexpr double kRingsAt = 1;  // the screens below are shown with a delay of 1 s

class RingTimeoutTest : public ThemedCallTest, public testing::WithParamInterface<QBTheme> {
 protected:
  QBCallVC& showStyle(QBTheme style) {
    return showScene<QBCallVC>(style.storyboardId(), style, static_cast<int>(kRingsAt));
  }
};

TEST_P(RingTimeoutTest, AnUnansweredCallGivesUpAtExactlyTheChosenSecond) {
  ASSERT_TRUE(QBRingTimeout::setSeconds(20));
  selectRingtone(30);  // longer than the ringing: only the give-up stops it
  prefs().setBoolean(QBKeys::toneVibro, true);
  prefs().setInteger(QBKeys::behaviorCallEnd, 1);  // back to the beginning
  auto& screen = showStyle(GetParam());
  advance(kRingsAt + 20 - 0.01);
  ASSERT_EQ(screen.state(), QBCallState::calling) << "not a moment early";
  EXPECT_TRUE(screen.isGiveUpPending());
  EXPECT_TRUE(QBPlayer::shared().player->isPlaying());

  advance(0.01);
  EXPECT_EQ(screen.state(), QBCallState::cancelled);
  EXPECT_FALSE(screen.hasTimer()) << "the buzz has stopped";
  ASSERT_EQ(sounds().size(), 1U);
  EXPECT_NEAR(sounds()[0].stopTime.value_or(0), kRingsAt + 20, 0.02)
      << "silent at once, not after the call-end delay";
  EXPECT_FALSE(QBPlayer::shared().onStop) << "the ringtone does not come back";
  const int buzzes = vibrations();
  EXPECT_GE(buzzes, 19);

  advance(0.99);
  ASSERT_EQ(start_->presentedViewController(), screen_) << "the ended state shows first";
  advance(0.02);
  EXPECT_EQ(start_->presentedViewController(), nullptr) << "then the call-end behaviour";
  advance(5);
  EXPECT_EQ(vibrations(), buzzes);
  EXPECT_EQ(sounds().size(), 1U);
}

TEST_P(RingTimeoutTest, AnAnsweredCallNeverGivesUp) {
  ASSERT_TRUE(QBRingTimeout::setSeconds(20));
  auto& screen = showStyle(GetParam());
  advance(kRingsAt + 19);
  screen.onButtonAnswer();
  EXPECT_FALSE(screen.isGiveUpPending());
  advance(0.2);
  ASSERT_EQ(screen.state(), QBCallState::answer);
  advance(5);  // well past the chosen length
  EXPECT_EQ(screen.state(), QBCallState::answer);
}

INSTANTIATE_TEST_SUITE_P(EveryStyle, RingTimeoutTest, testing::ValuesIn(QBTheme::allCases()),
                         [](const testing::TestParamInfo<QBTheme>& style) {
                           return style.param.storyboardId();
                         });

class RingTimeoutChoiceTest : public ThemedCallTest {};

TEST_F(RingTimeoutChoiceTest, OffRingsOnAndEveryLengthIsKept) {
  for (int seconds : QBRingTimeout::kChoices) {
    SCOPED_TRACE(seconds);
    ASSERT_TRUE(QBRingTimeout::setSeconds(seconds));
    auto& screen = showScene<QBCallVC>("QBCallTelegramAudioVC", QBTheme::telegramAudio);
    advance(kRingsAt);
    if (seconds == 0) {
      EXPECT_FALSE(screen.isGiveUpPending());
      advance(90);
      EXPECT_EQ(screen.state(), QBCallState::calling) << "off: rings until someone acts";
      continue;
    }
    advance(seconds - 0.01);
    EXPECT_EQ(screen.state(), QBCallState::calling);
    advance(0.01);
    EXPECT_EQ(screen.state(), QBCallState::cancelled);
  }
}

TEST_F(RingTimeoutChoiceTest, ADeclinedCallEndsOnceAndDoesNotGiveUpLater) {
  ASSERT_TRUE(QBRingTimeout::setSeconds(20));
  prefs().setInteger(QBKeys::behaviorCallEnd, 0);  // the call-ended wallpaper stays
  auto& screen = showScene<QBCallVC>("QBCallVC", QBTheme::default_);
  advance(kRingsAt + 5);
  screen.onButtonCancel();
  EXPECT_FALSE(screen.isGiveUpPending());
  advance(30);
  EXPECT_EQ(screen.state(), QBCallState::cancelled);
  EXPECT_EQ(start_->presentedViewController(), screen_) << "the wallpaper is still shown";
}

}  // namespace
