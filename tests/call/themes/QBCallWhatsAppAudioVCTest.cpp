// The WhatsApp audio call: the ringing status line after the service icon, the answer
// transition into WhatsApp's own look at the moments its durations give, the hang-up
// button in the centre, the dimmed ending, and the avatar rules.
#include <gtest/gtest.h>

#include "call/QBViewPad.h"
#include "call/themes/QBCallWhatsAppAudioVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/VisualEffectView.h"
#include "model/QBBehavior.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

class QBCallWhatsAppAudioVCTest : public ThemedCallTest {
 protected:
  // Loads the scene under the WhatsApp audio theme.
  QBCallWhatsAppAudioVC& show() {
    return showScene<QBCallWhatsAppAudioVC>("QBCallWhatsAppAudioVC", QBTheme::whatsAppAudio);
  }
  // One second of ringing, then the answer.
  QBCallWhatsAppAudioVC& answered() {
    auto& screen = show();
    advance(1);
    answer();
    return screen;
  }
};

TEST_F(QBCallWhatsAppAudioVCTest, WaitsWithTheCallWallpaperAndTheWhatsAppPartsHidden) {
  auto& screen = show();
  EXPECT_EQ(screen.state(), QBCallState::waiting);
  EXPECT_EQ(shownResource(screen.background()), QBBehavior::callWallpaper().resourceName());
  EXPECT_EQ(screen.constraintLabelStatusLeft.lock()->constant(),
            screen.imageViewService.lock()->bounds().width() + 6)
      << "the status text starts after the service icon";
  EXPECT_EQ(screen.labelStatus.lock()->textColor(), kit::Color::lightGray());
  // These WhatsApp-only views stay transparent until connecting.
  for (const auto* name :
       {"viewEncryption", "imageViewAddUser", "imageViewAvatar", "viewPadPane"}) {
    EXPECT_EQ(named(name).alpha(), 0) << name;
  }
  EXPECT_EQ(screen.labelEncryption.lock()->text(), "End-to-end encrypted");
}

TEST_F(QBCallWhatsAppAudioVCTest, TheAvatarIsTheWhatsAppOneWithoutAPhotoAndTheCallersWithOne) {
  // Without a photo the avatar shows WhatsApp's bundled avatar image.
  EXPECT_EQ(shownResource(*show().imageViewAvatar.lock()), "im_avatar_whatsapp");

  giveCallerPhoto();
  // The photo is given after the first show, so a second show reloads the scene and picks it up.
  auto& avatar = *show().imageViewAvatar.lock();
  ASSERT_TRUE(avatar.image());
  EXPECT_EQ(avatar.image()->resourceName(), "") << "the photo file, not a resource";
  // A radius of half the width turns the square avatar into a circle, and the clipping keeps the
  // photo inside it.
  EXPECT_EQ(avatar.layer().cornerRadius(), avatar.bounds().width() / 2) << "a circle";
  EXPECT_TRUE(avatar.clipsToBounds());
}

TEST_F(QBCallWhatsAppAudioVCTest, RingsWithTheServiceLineOverTheBlurredWallpaperEvenWithAPhoto) {
  giveCallerPhoto();
  auto& screen = show();
  advance(1);
  ASSERT_EQ(screen.state(), QBCallState::calling);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Audio WhatsApp...");
  // With a photo the status line still sits over the blur, fully opaque.
  EXPECT_EQ(screen.overlay().alpha(), 1) << "the base leaves a photo sharp; WhatsApp blurs it";
  EXPECT_EQ(named("imageViewService").alpha(), 1);
}

TEST_F(QBCallWhatsAppAudioVCTest, ConnectingTurnsIntoWhatsAppsLookWithinATenthOfASecond) {
  auto& screen = show();
  advance(1);
  tap(*screen.buttonAnswer.lock());
  ASSERT_EQ(screen.state(), QBCallState::connecting);

  // WhatsApp writes the connecting text in lower case.
  EXPECT_EQ(screen.labelStatus.lock()->text(), "connecting...") << "lower case";
  EXPECT_EQ(screen.constraintLabelStatusLeft.lock()->constant(), 0);
  EXPECT_EQ(shownResource(screen.background()), "im_bg_whatsapp");
  for (const auto& label : {screen.labelCaller.lock(), screen.labelStatus.lock()}) {
    EXPECT_EQ(label->font().weight, kit::FontWeight::light) << label->name();
    EXPECT_EQ(label->shadowOffset(), (kit::Size{0, 0})) << label->name();
  }
  // Only the weight changes to light; the caller's point size stays at 30.
  EXPECT_EQ(screen.labelCaller.lock()->font().size, 30) << "the point size stays";

  auto& hangUp = *screen.buttonCancel.lock();
  EXPECT_EQ(hangUp.superview(), screen.viewAnchorCenter.lock().get());
  EXPECT_EQ(hangUp.imageEdgeInsets(), kit::EdgeInsets::all(16));
  // The hang-up button's size constant is 56.
  EXPECT_EQ(screen.constraintButtonCancelSize.lock()->constant(), 56);
  EXPECT_EQ(shownResource(hangUp.imageView()), "ic_hang");

  // Halfway through the 0.1 s transition the encryption notice is between fully hidden and fully
  // shown.
  advance(0.05);
  EXPECT_NEAR(named("viewEncryption").presentationAlpha(), 0.5, 0.3) << "on its way in";
  advance(0.05);
  EXPECT_EQ(named("viewEncryption").presentationAlpha(), 1);
  EXPECT_EQ(named("imageViewAddUser").presentationAlpha(), 1);
  EXPECT_EQ(named("viewPadPane").presentationAlpha(), 1);
  // The avatar stays at half opacity while connecting and returns to full only after the answer.
  EXPECT_EQ(named("imageViewAvatar").presentationAlpha(), 0.5);
  EXPECT_EQ(screen.overlay().presentationAlpha(), 0);
  // A radius of 28 on a 56-point button makes it a circle.
  EXPECT_EQ(hangUp.layer().cornerRadius(), 28);
  EXPECT_EQ(hangUp.bounds().size, (kit::Size{56, 56}));
  EXPECT_EQ(hangUp.convertToWindow(hangUp.bounds().center()).x, 390.0 / 2) << "in the centre";
}

TEST_F(QBCallWhatsAppAudioVCTest, AnsweredTheHangUpButtonAndAvatarReturnAndTheTimeCounts) {
  auto& screen = answered();
  ASSERT_EQ(screen.state(), QBCallState::answer);
  advance(0.1);
  EXPECT_EQ(screen.buttonCancel.lock()->presentationAlpha(), 1);
  EXPECT_EQ(named("imageViewAvatar").presentationAlpha(), 1);
  // The status keeps its connecting text until the timer first ticks.
  EXPECT_EQ(screen.labelStatus.lock()->text(), "connecting...") << "until the first tick";
  // 0.1 + 0.9 = 1 s after the answer the timer shows its first second.
  advance(0.9);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "00:01");
  EXPECT_EQ(named("viewPad").alpha(), 1);
}

TEST_F(QBCallWhatsAppAudioVCTest, TheCentreButtonHangsUpAndTheNoticeDims) {
  auto& screen = answered();
  advance(2);
  // Two seconds into the call the centre button itself hangs up.
  tap(*screen.buttonCancel.lock());
  ASSERT_EQ(screen.state(), QBCallState::cancelled);
  advance(0.1);
  // The notice, avatar and add-user icon dim to half rather than disappearing.
  for (const auto* name : {"viewEncryption", "imageViewAvatar", "imageViewAddUser"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 0.5) << name;
  }
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Call Ended");
}

TEST_F(QBCallWhatsAppAudioVCTest, PlaysTheVoiceMessageAndRingsAsTheBaseDoes) {
  // Picks a ringtone and a voice message and turns on vibration, so both sounds and the vibration
  // count can be checked.
  selectRingtone(10);
  const auto message = selectVoiceMessage(5);
  prefs().setBoolean(QBKeys::toneVibro, true);
  show();
  advance(1);
  ASSERT_FALSE(sounds().empty());
  EXPECT_EQ(sounds().back().source, ringtonePath_);
  // Ringing keeps going for two more seconds, and by then the phone has vibrated twice.
  advance(2);
  EXPECT_EQ(vibrations(), 2);
  // At the answer the last sound played becomes the voice message.
  answer();
  EXPECT_EQ(sounds().back().source, message);
}

TEST_F(QBCallWhatsAppAudioVCTest, ThePadsButtonsAreCircles) {
  show();
  auto& pad = named<QBViewPad>("viewPad");
  for (const auto& outlet : {pad.speaker, pad.faceTime, pad.mute}) {
    auto padButton = outlet.lock();
    ASSERT_TRUE(padButton);
    auto disc = padButton->visualEffectView.lock();
    // A radius of half the disc's width makes each pad button round.
    EXPECT_EQ(disc->layer().cornerRadius(), disc->bounds().width() / 2) << padButton->name();
    EXPECT_EQ(padButton->button.lock()->imageEdgeInsets(), kit::EdgeInsets::all(16));
  }
}

}  // namespace
