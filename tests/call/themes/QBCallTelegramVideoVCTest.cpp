// The Telegram video call: everything of the audio call (its own tests), the full-screen
// camera while ringing with the pad dimmed and inactive, and once answered the video
// message full-screen with the camera shrunk into its tile under the emoji line.
#include <gtest/gtest.h>

#include <algorithm>

#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "call/themes/QBCallTelegramVideoVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

using Screen = QBCallTelegramVideoVC;

class QBCallTelegramVideoVCTest : public ThemedCallTest {
 protected:
  Screen& show() { return showScene<Screen>("QBCallTelegramVideoVC", QBTheme::telegramVideo); }
  // The pad is looked up by name on each call.
  QBViewPad& pad() { return named<QBViewPad>("viewPad"); }
};

// Right after showing, with no time advanced: the camera view is built and capturing but has no
// superview, and it has a full-screen frame with radius 8. The video view sits at alpha 0 with its
// top and bottom constraints at 47 and -34.
TEST_F(QBCallTelegramVideoVCTest, LoadsWithTheCameraRunningOffScreenAndTheVideoHidden) {
  auto& screen = show();
  ASSERT_TRUE(screen.viewCamera);
  EXPECT_TRUE(screen.viewCamera->captureSession) << "the camera already runs";
  EXPECT_EQ(screen.viewCamera->superview(), nullptr);
  EXPECT_EQ(screen.viewCamera->frame(), kit::Screen::main().bounds());
  EXPECT_EQ(screen.viewCamera->layer().cornerRadius(), 8);
  EXPECT_EQ(named("viewVideo").alpha(), 0);
  EXPECT_EQ(screen.constraintViewVideoTop.lock()->constant(), 47);
  EXPECT_EQ(screen.constraintViewVideoBottom.lock()->constant(), -34);
  EXPECT_EQ(screen.buttonAnswer.lock()->backgroundColor(), kit::Color::rgb(114, 211, 104));
  EXPECT_EQ(screen.labelStatus.lock()->textColor(), kit::Color::whiteColor())
      << "white over the camera picture, not the audio screen's grey";
}

TEST_F(QBCallTelegramVideoVCTest, RingingShowsTheCameraFullScreenAndThePadCannotBeUsed) {
  auto& screen = show();
  advance(1);
  ASSERT_EQ(screen.state(), QBCallState::calling);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Video Telegram...");
  const auto& subviews = screen.view().subviews();
  const auto video = std::find_if(subviews.begin(), subviews.end(),
                                  [](const auto& view) { return view->name() == "viewVideo"; });
  ASSERT_NE(video, subviews.end());
  // Once ringing, the camera is inserted directly above viewVideo, so it covers the still-hidden
  // video.
  EXPECT_EQ((video + 1)->get(), screen.viewCamera.get()) << "right above the video view";
  // At half alpha and with interaction off, the pad ignores a tap on mute. After the answer, a tap
  // selects mute.
  EXPECT_EQ(pad().alpha(), 0.5);
  EXPECT_FALSE(pad().isUserInteractionEnabled());
  auto& mute = *pad().mute.lock();
  tapWhere(*mute.button.lock());
  EXPECT_FALSE(mute.isSelected());

  answer();
  EXPECT_TRUE(pad().isUserInteractionEnabled());
  tap(*mute.button.lock());
  EXPECT_TRUE(mute.isSelected()) << "usable once answered";
}

// The answer selects faceTime and puts the player layer in viewVideo. By 0.1 s the video and pad
// are opaque and the caller and status lines are faded out. By 0.5 s the camera has reached its
// tile.
TEST_F(QBCallTelegramVideoVCTest, AnsweredTheCameraShrinksIntoItsTileUnderTheEmojiLine) {
  auto& screen = show();
  advance(1);
  answer();
  ASSERT_EQ(screen.state(), QBCallState::answer);
  EXPECT_TRUE(pad().faceTime.lock()->isSelected());
  auto& player = QBVideoPlayer::shared();
  ASSERT_TRUE(player.avPlayerLayer);
  EXPECT_EQ(player.avPlayerLayer->superview(), &named("viewVideo"));
  advance(0.1);
  EXPECT_EQ(named("viewVideo").presentationAlpha(), 1);
  EXPECT_EQ(pad().presentationAlpha(), 1);
  EXPECT_EQ(screen.labelCaller.lock()->presentationAlpha(), 0);
  EXPECT_EQ(named("viewStatusLine").presentationAlpha(), 0);
  advance(0.4);
  const auto emojiLine = named("labelEmojis").frame();
  // The tile sits at x = 390 - 80 - 10 = 300, 10 points from the right edge and 32 below the emoji
  // line, and measures 80 by 106. For example, an emoji maxY of 200 gives (300, 232, 80, 106).
  EXPECT_EQ(screen.viewCamera->presentationFrame(),
            kit::Rect::make(390 - 80 - 10, emojiLine.maxY() + 32, 80, 106));
  EXPECT_EQ(screen.viewCamera->videoPreviewLayer->layer().cornerRadius(), 8);

  // The player layer is gone at the tap. By 0.2 s the status line is back, and the camera and
  // video are faded out.
  tap(*screen.buttonCancel.lock());
  EXPECT_FALSE(player.avPlayerLayer) << "the video stops at once";
  advance(0.2);
  EXPECT_EQ(named("viewStatusLine").presentationAlpha(), 1);
  EXPECT_EQ(screen.viewCamera->presentationAlpha(), 0);
  EXPECT_EQ(named("viewVideo").presentationAlpha(), 0);
}

}  // namespace
