// The Messenger audio call: the caller's picture (or Messenger's avatar) behind the
// ringing screen, the invitation, the card the picture shrinks into on answering and
// grows back from after the hang-up, and the second hang-up button.
#include <gtest/gtest.h>

#include <algorithm>

#include "call/QBViewPad.h"
#include "call/themes/QBCallMessengerAudioVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"
#include "kit/ui/VisualEffectView.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

class QBCallMessengerAudioVCTest : public ThemedCallTest {
 protected:
  QBCallMessengerAudioVC& show() {
    return showScene<QBCallMessengerAudioVC>("QBCallMessengerAudioVC", QBTheme::messengerAudio);
  }
  // ringing() shows the scene and lets 1 s pass; from that point the tests below find the screen
  // in the calling state with its invitation text and decorations shown.
  QBCallMessengerAudioVC& ringing() {
    auto& screen = show();
    advance(1);
    return screen;
  }
  /// The card the 390 x 844 scene gives: under the top bar, above the tray.
  static kit::Rect expectedCard(QBCallMessengerAudioVC& screen, double extraBottom = 0) {
    // The card's x is fixed at 15 and its width at 390 - 30, so both sides keep a 15-point margin
    // on the 390-wide scene. Its top is 10 below the anchor view and its bottom is 15, plus
    // extraBottom, above the pad. For example, anchor maxY 100 and pad minY 700 give (15, 110,
    // 360, 575), and extraBottom 20 cuts the height to 555.
    const double top = screen.viewAnchorCenter.lock()->frame().maxY() + 10;
    const double bottom = screen.viewPad.lock()->frame().minY() - 15 - extraBottom;
    return kit::Rect::make(15, top, 390 - 30, bottom - top);
  }
};

// This runs with no time advanced. The Messenger avatar resource fills both the avatar and the
// background, and the status is still empty. The five decorations start at alpha 0; the ringing
// test checks that they reach 1.
TEST_F(QBCallMessengerAudioVCTest, WithoutAPhotoMessengersAvatarIsTheAvatarAndTheBackground) {
  auto& screen = show();
  EXPECT_EQ(shownResource(*screen.imageViewAvatar.lock()), "im_facebook_avatar");
  EXPECT_EQ(shownResource(screen.background()), "im_facebook_avatar");
  EXPECT_EQ(screen.labelStatus.lock()->text(), "");
  EXPECT_EQ(screen.labelStatus.lock()->textColor(), kit::Color::whiteColor());
  for (const auto* name : {"imageViewAvatar", "imageViewDots", "labelCallerAlt", "imageViewArrow",
                           "viewAnchorCenter"}) {
    EXPECT_EQ(named(name).alpha(), 0) << name;
  }
  auto& avatar = *screen.imageViewAvatar.lock();
  // The corner radius is half the bounds height and clipping is on, so the square avatar is drawn
  // as a circle.
  EXPECT_EQ(avatar.layer().cornerRadius(), avatar.bounds().height() / 2) << "a circle";
  EXPECT_TRUE(avatar.clipsToBounds());
  EXPECT_EQ(screen.labelCallerAlt.lock()->text(), screen.labelCaller.lock()->text());
  EXPECT_EQ(screen.labelCancel.lock()->text(), "Decline");
}

// giveCallerPhoto is called before the scene is shown so the photo is used. The background then
// holds an image with no resource name, and that image has the same size as the avatar's.
TEST_F(QBCallMessengerAudioVCTest, TheCallersPhotoIsTheAvatarAndTheBlurredBackground) {
  giveCallerPhoto();
  auto& screen = ringing();
  ASSERT_TRUE(screen.background().image());
  EXPECT_EQ(shownResource(screen.background()), "") << "the photo file, not a resource";
  EXPECT_EQ(screen.imageViewAvatar.lock()->image()->size(), screen.background().image()->size());
  EXPECT_EQ(screen.overlay().alpha(), 1) << "the photo is blurred while ringing";
}

TEST_F(QBCallMessengerAudioVCTest, RingsWithTheInvitationAndTheDecorations) {
  auto& screen = ringing();
  ASSERT_EQ(screen.state(), QBCallState::calling);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Invites you to an audio call");
  // This is the same list that is checked at alpha 0 before ringing, with viewPad added; ringing
  // brings all of them to full alpha.
  for (const auto* name : {"imageViewAvatar", "imageViewDots", "viewPad", "labelCallerAlt",
                           "imageViewArrow", "viewAnchorCenter"}) {
    EXPECT_EQ(named(name).alpha(), 1) << name;
  }
  EXPECT_EQ(screen.buttonCancel.lock()->backgroundColor(), QBCallMessengerAudioVC::declineColor());
  EXPECT_EQ(screen.buttonAnswer.lock()->backgroundColor(), QBCallMessengerAudioVC::answerColor());
}

TEST_F(QBCallMessengerAudioVCTest, TheDecorationsLieOverThePictureAndUnderTheCallersLines) {
  auto& screen = show();
  const auto& subviews = screen.view().subviews();
  // index returns a view's position among the root's subviews, with 0 the lowest. A view that is
  // not found gives subviews.size(), which fails each equality below instead of crashing.
  const auto index = [&](const kit::View& view) {
    return std::find_if(subviews.begin(), subviews.end(),
                        [&](const auto& subview) { return subview.get() == &view; }) -
           subviews.begin();
  };
  EXPECT_EQ(index(screen.background()), 0);
  EXPECT_EQ(index(screen.overlay()), 1);
  EXPECT_EQ(index(named("labelCallerAlt")), 2) << "the last one sent back lies lowest";
  EXPECT_EQ(index(named("imageViewDots")), 6);
  // Only relative order is checked here, so other views may lie between these pairs.
  EXPECT_LT(index(named("viewPad")), index(named("buttonCancelAlt")));
  EXPECT_LT(index(named("imageViewDots")), index(*screen.labelCaller.lock()));
}

// Timeline after the answer tap: at 0.15 s the frame is still wider than the card, and the blur's
// backdrop stands in for the hidden background. By 0.25 s the state is answer. At 0.3 s the
// backdrop is dropped, the background shows again, and both views fill the card with corner radius
// 16.
TEST_F(QBCallMessengerAudioVCTest, AnsweringShrinksThePictureIntoARoundedCardIn0_3s) {
  auto& screen = ringing();
  tap(*screen.buttonAnswer.lock());
  ASSERT_EQ(screen.state(), QBCallState::connecting);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "connecting...") << "lower case";
  // Both layers already mask to bounds at the tap, so the corner radius animated below clips what
  // they draw.
  EXPECT_TRUE(screen.background().layer().masksToBounds());
  EXPECT_TRUE(screen.overlay().layer().masksToBounds());

  const auto card = expectedCard(screen);
  EXPECT_GT(card.height(), 300) << "a card between the top bar and the tray";
  advance(0.15);
  EXPECT_GT(screen.background().presentationFrame().width(), card.width()) << "on its way";
  // Meanwhile the blur draws the picture itself; the sharp picture under it is not drawn.
  EXPECT_TRUE(screen.overlay().hasPictureBackdrop());
  EXPECT_TRUE(screen.background().isHidden());
  advance(0.1);
  ASSERT_EQ(screen.state(), QBCallState::answer) << "answered while the card still shrinks";
  EXPECT_TRUE(screen.overlay().hasPictureBackdrop()) << "to the shrink's end";
  EXPECT_TRUE(screen.background().isHidden());
  advance(0.05);
  EXPECT_FALSE(screen.overlay().hasPictureBackdrop()) << "the card reads the picture again";
  EXPECT_FALSE(screen.background().isHidden());
  for (kit::View* picture : {static_cast<kit::View*>(&screen.background()),
                             static_cast<kit::View*>(&screen.overlay())}) {
    EXPECT_EQ(picture->presentationFrame(), card) << picture->name();
    EXPECT_EQ(picture->presentationCornerRadius(), 16) << picture->name();
  }
  for (const auto* name : {"imageViewAvatar", "labelCaller", "labelStatus"}) {
    // The avatar and both lines move down 50 points through a translation transform, not by
    // changing their frames.
    EXPECT_EQ(named(name).transform(), kit::AffineTransform::translation(0, 50)) << name;
  }
  ASSERT_EQ(screen.state(), QBCallState::answer);
  // One second after the shrink ends, the status line shows the elapsed time "00:01".
  advance(1);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "00:01");
}

// The hang-up comes 0.1 s into the 0.3 s shrink, while the background is hidden. The background
// must show and the backdrop must drop at once. The shrink's completion, reached within the next
// second, must not hide the background again, and the frame must end full screen.
TEST_F(QBCallMessengerAudioVCTest, AHangUpWhileThePictureShrinksShowsThePictureAgain) {
  auto& screen = ringing();
  tap(*screen.buttonAnswer.lock());
  advance(0.1);
  ASSERT_TRUE(screen.background().isHidden());
  tap(*screen.buttonCancelAlt.lock());
  ASSERT_EQ(screen.state(), QBCallState::cancelled);
  EXPECT_FALSE(screen.background().isHidden());
  EXPECT_FALSE(screen.overlay().hasPictureBackdrop());
  advance(1);
  EXPECT_FALSE(screen.background().isHidden()) << "the shrink's end leaves it shown";
  EXPECT_EQ(screen.background().presentationFrame(), kit::Screen::main().bounds());
}

TEST_F(QBCallMessengerAudioVCTest, AnExtraBottomInsetOfTheScreenEndsTheCardThatMuchHigher) {
  auto& screen = ringing();
  screen.setAdditionalSafeAreaInsets({0, 0, 20, 0});
  answer();
  advance(0.1);
  // frame() is the model value rather than presentationFrame, so the card's end position is
  // checked while its animation may still run; the 20-point inset raises the card's bottom by 20.
  EXPECT_EQ(screen.background().frame(), expectedCard(screen, 20));
}

TEST_F(QBCallMessengerAudioVCTest, AfterAHangUpTheCardDimsThenGrowsBackHalfASecondLater) {
  auto& screen = ringing();
  answer();
  advance(2);
  tap(*screen.buttonCancelAlt.lock());
  ASSERT_EQ(screen.state(), QBCallState::cancelled);
  EXPECT_EQ(screen.buttonCancel.lock()->alpha(), 0) << "at once";
  advance(0.1);
  for (const auto* name :
       {"imageViewDots", "imageViewAvatar", "labelCaller", "labelStatus", "buttonCancelAlt"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 0.5) << name;
  }
  advance(0.4);
  EXPECT_EQ(screen.background().presentationFrame(), expectedCard(screen)) << "still the card";
  advance(0.2);
  const auto full = kit::Screen::main().bounds();
  for (kit::View* picture : {static_cast<kit::View*>(&screen.background()),
                             static_cast<kit::View*>(&screen.overlay())}) {
    EXPECT_EQ(picture->presentationFrame(), full) << picture->name();
    EXPECT_EQ(picture->presentationCornerRadius(), 0) << picture->name();
    EXPECT_EQ(picture->alpha(), 1) << picture->name();
  }
}

// Each of the three pad buttons hides its effect view (alpha 0) and insets its image by 10 on
// every side, against 16 with a visible disc in the Telegram theme. Tapping buttonCancelAlt while
// ringing cancels the call.
TEST_F(QBCallMessengerAudioVCTest, TheTraysButtonsAreFlatAndTheRedButtonDeclinesARingingCall) {
  auto& screen = ringing();
  auto& pad = named<QBViewPad>("viewPad");
  for (const auto& outlet : {pad.speaker, pad.faceTime, pad.mute}) {
    auto padButton = outlet.lock();
    ASSERT_TRUE(padButton);
    EXPECT_EQ(padButton->visualEffectView.lock()->alpha(), 0) << padButton->name();
    EXPECT_EQ(padButton->button.lock()->imageEdgeInsets(), kit::EdgeInsets::all(10));
  }
  auto& hangUp = *screen.buttonCancelAlt.lock();
  EXPECT_EQ(hangUp.layer().cornerRadius(), hangUp.bounds().height() / 2);
  tap(hangUp);
  EXPECT_EQ(screen.state(), QBCallState::cancelled);
}

}  // namespace
