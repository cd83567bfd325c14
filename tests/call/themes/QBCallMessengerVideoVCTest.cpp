// The Messenger video call: everything of the audio call (its own tests), the tray's
// camera buttons shown but never reacting, and once answered the video message playing
// inside the card while the blur, the avatar and the caller's lines fade out, and the
// blurred picture back under them at the hang-up.
#include <gtest/gtest.h>

#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "call/themes/QBCallMessengerVideoVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/VisualEffectView.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

using Screen = QBCallMessengerVideoVC;

class QBCallMessengerVideoVCTest : public ThemedCallTest {
 protected:
  Screen& show() { return showScene<Screen>("QBCallMessengerVideoVC", QBTheme::messengerVideo); }
};

TEST_F(QBCallMessengerVideoVCTest, TheInvitationNamesTheKindOfCall) {
  struct Case {
    const char* scene;
    QBTheme style;
    const char* status;
  };
  for (const Case& c :
       {Case{"QBCallMessengerAudioVC", QBTheme::messengerAudio, "Invites you to an audio call"},
        Case{"QBCallMessengerVideoVC", QBTheme::messengerVideo, "Invites you to a video call"}}) {
    auto& screen = showScene<QBCallMessengerAudioVC>(c.scene, c.style);
    advance(1);
    EXPECT_EQ(screen.labelStatus.lock()->text(), c.status) << c.scene;
  }
}

TEST_F(QBCallMessengerVideoVCTest, TheCameraButtonsAreShownButNeverReact) {
  show();
  advance(1);
  answer();
  auto& pad = named<QBViewPad>("viewPad");
  for (const auto& outlet : {pad.switchCamera, pad.faceTime}) {
    auto padButton = outlet.lock();
    ASSERT_TRUE(padButton);
    EXPECT_EQ(padButton->alpha(), 0.4) << padButton->name();
    tapWhere(*padButton->button.lock());
    EXPECT_FALSE(padButton->isSelected()) << padButton->name() << " took the touch";
  }
  auto& mute = *pad.mute.lock();
  tap(*mute.button.lock());
  EXPECT_TRUE(mute.isSelected()) << "the other buttons work";
}

TEST_F(QBCallMessengerVideoVCTest, AnsweredTheVideoPlaysInsideTheCardAndTheDetailsFadeOut) {
  auto& screen = show();
  advance(1);
  answer();
  ASSERT_EQ(screen.state(), QBCallState::answer);
  auto& player = QBVideoPlayer::shared();
  ASSERT_TRUE(player.avPlayerLayer);
  EXPECT_EQ(player.avPlayerLayer->superview(), &screen.background()) << "clipped by the card";
  // The card still shrinks, but the picture view holds the video now: it shows.
  EXPECT_FALSE(screen.background().isHidden());
  EXPECT_FALSE(screen.overlay().hasPictureBackdrop());
  EXPECT_EQ(player.avPlayerLayer->frame().origin, (kit::Point{0, 0})) << "at the card's corner";
  advance(0.2);
  EXPECT_EQ(screen.overlay().presentationAlpha(), 0);
  for (const auto* name : {"imageViewAvatar", "labelCaller", "labelStatus"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 0) << name;
  }
  EXPECT_EQ(screen.background().layer().cornerRadius(), 16);

  tap(*screen.buttonCancelAlt.lock());
  EXPECT_FALSE(player.avPlayerLayer) << "the video stops at once";
}

TEST_F(QBCallMessengerVideoVCTest, HungUpTheCallEndsOnTheBlurredPictureNotTheBareOne) {
  auto& screen = show();
  advance(1);
  answer();
  advance(3);
  tap(*screen.buttonCancelAlt.lock());
  advance(0.1);
  EXPECT_EQ(screen.overlay().presentationAlpha(), 1) << "the blur is back before the card grows";
  for (const auto* name : {"imageViewAvatar", "labelCaller", "labelStatus"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 0.5) << name << " returns dimmed";
  }
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Call Ended");
}

}  // namespace
