// The WhatsApp video call: everything of the audio call (its own tests), and once answered
// the camera tile and the video message fading in over the caller's details, the pad's
// camera switch and on/off, and the video's end ending the call when the setting says so.
#include <gtest/gtest.h>

#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "call/themes/QBCallWhatsAppVideoVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/VisualEffectView.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

using Screen = QBCallWhatsAppVideoVC;

class QBCallWhatsAppVideoVCTest : public ThemedCallTest {
 protected:
  // Loads the scene under the WhatsApp video theme.
  Screen& show() { return showScene<Screen>("QBCallWhatsAppVideoVC", QBTheme::whatsAppVideo); }
  // One second of ringing, then the answer.
  Screen& answered() {
    auto& screen = show();
    advance(1);
    answer();
    return screen;
  }
  QBViewPad& pad() { return named<QBViewPad>("viewPad"); }
};

TEST_F(QBCallWhatsAppVideoVCTest, TheStatusLineNamesTheKindOfCall) {
  struct Case {
    const char* scene;
    QBTheme style;
    const char* status;
  };
  for (const Case& c :
       {Case{"QBCallWhatsAppAudioVC", QBTheme::whatsAppAudio, "Audio WhatsApp..."},
        Case{"QBCallWhatsAppVideoVC", QBTheme::whatsAppVideo, "Video WhatsApp..."}}) {
    // Both scenes are read through the audio type, so only the theme and expected status text
    // differ.
    auto& screen = showScene<QBCallWhatsAppAudioVC>(c.scene, c.style);
    advance(1);
    EXPECT_EQ(screen.labelStatus.lock()->text(), c.status) << c.scene;
  }
}

TEST_F(QBCallWhatsAppVideoVCTest, LoadsWithTheTileAndVideoHiddenAndTheVideoUnderTheStatusBar) {
  auto& screen = show();
  auto& camera = *screen.viewCamera.lock();
  EXPECT_EQ(camera.alpha(), 0);
  EXPECT_EQ(named("viewVideo").alpha(), 0);
  EXPECT_TRUE(camera.captureSession) << "the camera already runs";
  EXPECT_EQ(camera.layer().cornerRadius(), 8);
  EXPECT_EQ(camera.layer().shadowOpacity(), 0.4);
  EXPECT_EQ(camera.videoPreviewLayer->layer().cornerRadius(), 8);
  EXPECT_TRUE(camera.videoPreviewLayer->clipsToBounds());
  // The answer button carries its own green background.
  EXPECT_EQ(screen.buttonAnswer.lock()->backgroundColor(), kit::Color::rgb(114, 211, 104));
  EXPECT_EQ(named("viewEncryption").layer().shadowOpacity(), 0.4);
  EXPECT_EQ(screen.labelEncryption.lock()->textColor(), kit::Color::whiteColor());
  EXPECT_EQ(named("viewVideo").backgroundColor(), kit::Color::black());
  // The video's top constraint is negative, pulling it up under the status bar while its frame
  // matches the screen.
  EXPECT_EQ(screen.constraintViewVideoTop.lock()->constant(), -47);
  EXPECT_EQ(named("viewVideo").frame(), kit::Screen::main().bounds());
}

TEST_F(QBCallWhatsAppVideoVCTest, AnsweredTheVideoAndCameraFadeInOverTheCallersDetails) {
  auto& screen = answered();
  auto& player = QBVideoPlayer::shared();
  ASSERT_TRUE(player.avPlayerLayer);
  // The shared player's layer is attached to the video view as soon as the answer happens.
  EXPECT_EQ(player.avPlayerLayer->superview(), &named("viewVideo"));
  advance(0.1);
  // 0.1 s in, the video is only partway in: this fade takes 0.2 s, so it is checked again another
  // 0.1 s later.
  EXPECT_NEAR(named("viewVideo").presentationAlpha(), 0.5, 0.3) << "on its way in";
  advance(0.1);
  for (const auto* name : {"viewCamera", "viewVideo"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 1) << name;
  }
  // Once the video and camera are fully in, the caller's photo, name, status line and blur are all
  // fully transparent.
  for (const auto* name : {"imageViewAvatar", "labelCaller", "viewStatusLine", "overlay"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 0) << name;
  }
  // The status label stays inside its status line view, so it fades along with that view.
  EXPECT_EQ(screen.labelStatus.lock()->superview(), &named("viewStatusLine"));
  EXPECT_EQ(screen.buttonCancel.lock()->presentationAlpha(), 1) << "the hang-up button stays";
}

TEST_F(QBCallWhatsAppVideoVCTest, ThePadSwitchesTheCameraAndTurnsTheTileOffAndOn) {
  auto& screen = answered();
  auto& camera = *screen.viewCamera.lock();
  tap(*pad().switchCamera.lock()->button.lock());
  EXPECT_FALSE(camera.isFrontal);
  // A second switch brings the front camera back.
  tap(*pad().switchCamera.lock()->button.lock());
  EXPECT_TRUE(camera.isFrontal) << "two switches come back";

  auto& onOff = *pad().faceTime.lock()->button.lock();
  tap(onOff);
  // Unlike Viber, the camera button starts unselected here, so its first tap shows the tile.
  EXPECT_FALSE(camera.isHidden()) << "the button starts off: its first tap turns it on";
  tap(onOff);
  EXPECT_TRUE(camera.isHidden());
}

TEST_F(QBCallWhatsAppVideoVCTest, HangingUpFadesTheVideoAndCameraAndStopsTheVideo) {
  auto& screen = answered();
  advance(1);
  hangUp();
  ASSERT_EQ(screen.state(), QBCallState::cancelled);
  // The video player is released at once on hang-up.
  EXPECT_FALSE(QBVideoPlayer::shared().avPlayer);
  advance(0.1);
  EXPECT_EQ(named("viewCamera").presentationAlpha(), 0);
  EXPECT_EQ(named("viewVideo").presentationAlpha(), 0);
  EXPECT_EQ(named("viewEncryption").presentationAlpha(), 0.5);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Call Ended");
  // The status line shows again so the ended text is visible.
  EXPECT_EQ(named("viewStatusLine").presentationAlpha(), 1)
      << "the ended text shows under the name";
  // At 0.15 s after the hang-up the caller's name has reached half opacity.
  advance(0.05);
  EXPECT_EQ(named("labelCaller").presentationAlpha(), 0.5) << "the base's dimming, over 0.15 s";
}

}  // namespace
