// The FaceTime video call: the bar above the screen until the call is answered, the camera
// filling the screen on answering and shrinking into the corner tile, the video message
// behind it, the pad's camera button on the tile, and the way everything leaves on
// hang-up; each at the moments the durations give.
#include <gtest/gtest.h>

#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "call/themes/QBCallFaceTimeVideoVC.h"
#include "kit/media/AudioSession.h"
#include "kit/media/CameraSources.h"
#include "kit/ui/Button.h"
#include "kit/ui/VisualEffectView.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

using Screen = QBCallFaceTimeVideoVC;

// show builds the FaceTime-styled scene; answered rings it for one second and then answers.
class QBCallFaceTimeVideoVCTest : public ThemedCallTest {
 protected:
  Screen& show() { return showScene<Screen>("QBCallFaceTimeVideoVC", QBTheme::faceTime); }
  Screen& answered() {
    auto& screen = show();
    advance(1);
    answer();
    return screen;
  }
  static kit::Rect screenBounds() { return kit::Screen::main().bounds(); }
};

TEST_F(QBCallFaceTimeVideoVCTest, LoadsWithTheBarAboveTheScreenAndTheCameraReadyOffScreen) {
  auto& screen = show();
  auto& bar = *screen.viewTopBar.lock();
  // Before answering, the bar waits 200 points above the screen and its blur is rounded at 0.22 of
  // the bar's height.
  EXPECT_EQ(bar.transform(), kit::AffineTransform::translation(0, -200));
  EXPECT_EQ(screen.viewVisualEffect.lock()->layer().cornerRadius(), 0.22 * bar.bounds().height());
  EXPECT_TRUE(screen.viewVisualEffect.lock()->clipsToBounds());
  EXPECT_EQ(bar.layer().shadowRadius(), 8);
  EXPECT_EQ(bar.layer().shadowOpacity(), 0.6);
  EXPECT_EQ(screen.buttonCancelAlt.lock()->title(), "End");
  EXPECT_EQ(screen.labelCallerAlt.lock()->text(), "Alex");
  EXPECT_EQ(screen.labelVideoFaceTime.lock()->text(), "Video FaceTime");

  // The video view reaches past the safe area to the screen's edges.
  EXPECT_EQ(screen.constraintViewVideoTop.lock()->constant(), 47);
  EXPECT_EQ(screen.constraintViewVideoBottom.lock()->constant(), -34);
  EXPECT_EQ(named("viewVideo").frame(), screenBounds());
  EXPECT_EQ(named("viewVideo").alpha(), 0);

  ASSERT_TRUE(screen.viewCamera);
  // The camera view is built at screen size with its rounding and shadow, but is not added until
  // the call connects.
  EXPECT_EQ(screen.viewCamera->superview(), nullptr) << "not on the screen yet";
  EXPECT_EQ(screen.viewCamera->frame(), screenBounds());
  EXPECT_EQ(screen.viewCamera->layer().cornerRadius(), 8);
  EXPECT_EQ(screen.viewCamera->layer().shadowOpacity(), 0.4);
  ASSERT_TRUE(screen.viewCamera->videoPreviewLayer);
  EXPECT_EQ(screen.viewCamera->videoPreviewLayer->layer().cornerRadius(), 10);
  EXPECT_TRUE(screen.viewCamera->videoPreviewLayer->clipsToBounds());
}

TEST_F(QBCallFaceTimeVideoVCTest, TheBarShowsThePhotoOrMovesTheNameToItsEdge) {
  struct Case {
    bool photo;
    double nameLeft;
  };
  // Without a photo the name sits 15 points from the edge; with one it sits at 63, beside the
  // avatar.
  for (const Case& c : {Case{false, 15}, Case{true, 63}}) {
    if (c.photo) giveCallerPhoto();
    auto& screen = show();
    EXPECT_EQ(screen.imageViewAvatar.lock()->image().has_value(), c.photo);
    EXPECT_EQ(screen.constraintLabelCallerAltLeft.lock()->constant(), c.nameLeft);
    // Layout is forced so the new constraint constant reaches the label's frame before it is read.
    screen.view().layoutIfNeeded();
    EXPECT_EQ(screen.labelCallerAlt.lock()->frame().minX(), c.nameLeft) << "photo " << c.photo;
  }
}

TEST_F(QBCallFaceTimeVideoVCTest, RingsWithTheFaceTimeStatusLine) {
  auto& screen = show();
  advance(1);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Video FaceTime...");
}

TEST_F(QBCallFaceTimeVideoVCTest, ConnectingFillsTheScreenWithTheCameraAndGlidesTheDeclineButton) {
  auto& screen = show();
  advance(1);
  tap(*screen.buttonAnswer.lock());
  // Tapping answer only moves the call to connecting; the video view becomes opaque and the camera
  // is added to the root.
  ASSERT_EQ(screen.state(), QBCallState::connecting);
  auto& root = screen.view();
  auto& video = named("viewVideo");
  EXPECT_EQ(video.alpha(), 1);
  ASSERT_EQ(screen.viewCamera->superview(), &root);
  const auto& subviews = root.subviews();
  // at gives a view's index among the root's subviews by pointer comparison, so the camera's index
  // must be the video's plus one.
  const auto at = [&](const kit::View& view) {
    return std::find_if(subviews.begin(), subviews.end(),
                        [&](const auto& sub) { return sub.get() == &view; }) -
           subviews.begin();
  };
  EXPECT_EQ(at(*screen.viewCamera), at(video) + 1) << "directly above the video";

  advance(0.1);
  EXPECT_EQ(screen.labelCaller.lock()->presentationAlpha(), 0);
  EXPECT_EQ(screen.labelStatus.lock()->presentationAlpha(), 0);
  auto& decline = *screen.buttonCancel.lock();
  // After 0.1 s the caller and status labels are faded out, and the decline button's middle is at
  // 390 / 2 = 195.
  EXPECT_EQ(decline.frame().midX(), 390.0 / 2) << "moved onto the centre anchor";
}

TEST_F(QBCallFaceTimeVideoVCTest, AnsweredTheCameraShrinksIntoTheCornerAsTheBarSlidesIn) {
  auto& session = kit::media::AudioSession::shared();
  // The speaker override is asserted off beforehand, so the speaker button's selected state is
  // only the look and the route stays on the receiver.
  ASSERT_FALSE(session.overrideOutputToSpeaker(false));
  auto& screen = answered();
  ASSERT_EQ(screen.state(), QBCallState::answer);
  auto& pad = named<QBViewPad>("viewPad");
  EXPECT_TRUE(pad.faceTime.lock()->isSelected());
  EXPECT_TRUE(pad.speaker.lock()->isSelected());
  EXPECT_EQ(session.route(), kit::media::AudioRoute::receiver) << "the look only";

  // The corner tile is 100 × 160 at x 390 - 110 = 280 and y 844 - 170 - 34 = 640.
  const kit::Rect tile = kit::Rect::make(390 - 110, 844 - 170 - 34, 100, 160);
  // The model frame is the tile at once; the drawn frame is part way after 0.2 s and on the tile
  // after 0.4 s.
  EXPECT_EQ(screen.viewCamera->frame(), tile);
  advance(0.2);
  const auto halfway = screen.viewCamera->presentationFrame();
  EXPECT_LT(halfway.width(), 390);
  EXPECT_GT(halfway.width(), 100);
  advance(0.2);
  EXPECT_EQ(screen.viewCamera->presentationFrame(), tile);
  EXPECT_EQ(screen.viewCamera->videoPreviewLayer->frame(), kit::Rect::make(0, 0, 100, 160));
  EXPECT_EQ(screen.viewCamera->videoPreviewLayer->layer().cornerRadius(), 8);
  EXPECT_TRUE(screen.viewTopBar.lock()->presentationTransform().isIdentity());

  auto& player = QBVideoPlayer::shared();
  ASSERT_TRUE(player.avPlayerLayer);
  // The video player's layer is placed in viewVideo; the call timer starts at 0 and shows 00:01
  // after one second.
  EXPECT_EQ(player.avPlayerLayer->superview(), &named("viewVideo"));
  EXPECT_TRUE(player.avPlayer);
  EXPECT_EQ(screen.timerSeconds(), 0);
  advance(1);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "00:01") << "the base counts underneath";
}

TEST_F(QBCallFaceTimeVideoVCTest, ThePadsCameraButtonHidesAndShowsTheTile) {
  auto& screen = answered();
  advance(0.4);
  auto& camera = *named<QBViewPad>("viewPad").faceTime.lock()->button.lock();
  // Each tap on the pad's camera button flips the tile's hidden state; the capture session stays.
  tap(camera);
  EXPECT_TRUE(screen.viewCamera->isHidden());
  tap(camera);
  EXPECT_FALSE(screen.viewCamera->isHidden());
  EXPECT_TRUE(screen.viewCamera->captureSession) << "the camera kept running";
}

TEST_F(QBCallFaceTimeVideoVCTest, TheBarsEndButtonHangsUpAndEverythingLeaves) {
  auto& screen = answered();
  advance(1);
  tap(*screen.buttonCancelAlt.lock());
  // The bar's End button cancels the call and the player's avPlayer is cleared; after 0.2 s the
  // bar is back above the screen, the labels are at full strength with "Call Ended", and the
  // camera and video are faded out.
  ASSERT_EQ(screen.state(), QBCallState::cancelled);
  EXPECT_FALSE(QBVideoPlayer::shared().avPlayer) << "the video stops";
  advance(0.2);
  EXPECT_EQ(screen.viewTopBar.lock()->presentationTransform(),
            kit::AffineTransform::translation(0, -200));
  EXPECT_EQ(screen.labelCaller.lock()->presentationAlpha(), 1) << "back at full strength";
  EXPECT_EQ(screen.labelStatus.lock()->presentationAlpha(), 1);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Call Ended");
  EXPECT_EQ(screen.viewCamera->presentationAlpha(), 0);
  EXPECT_EQ(named("viewVideo").presentationAlpha(), 0);
}

TEST_F(QBCallFaceTimeVideoVCTest, WithoutAFrontCameraTheTileStaysEmptyAndTheCallGoesOn) {
  // With the "none" camera source there is no capture session, yet the timer still counts 3 after
  // three seconds and hanging up cancels.
  kit::media::CameraSources::setCurrent(kit::media::CameraSources::named("none"));
  auto& screen = answered();
  EXPECT_FALSE(screen.viewCamera->captureSession);
  advance(3);
  EXPECT_EQ(screen.timerSeconds(), 3);
  hangUp();
  EXPECT_EQ(screen.state(), QBCallState::cancelled);
}

}  // namespace
