// The Zoom video call: everything of the audio call (its own tests), and once answered
// the camera tile and the video message fading in over the caller's picture, the pad's
// camera switch without an on/off, and the video stopping at the end.
#include <gtest/gtest.h>

#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "call/themes/QBCallZoomVideoVC.h"
#include "kit/ui/Button.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

using Screen = QBCallZoomVideoVC;

// Each test builds the Zoom scene with its style selected; answered() first waits the one second
// of showScene's default delay so the call is ringing when answer() picks it up.
class QBCallZoomVideoVCTest : public ThemedCallTest {
 protected:
  Screen& show() { return showScene<Screen>("QBCallZoomVideoVC", QBTheme::zoomVideo); }
  Screen& answered() {
    auto& screen = show();
    advance(1);
    answer();
    return screen;
  }
  QBViewPad& pad() { return named<QBViewPad>("viewPad"); }
};

// Before any answer the tile and the video view are fully transparent, yet the capture session
// already exists; the tile and its preview layer share the 8-point rounding, and the preview clips
// to it.
TEST_F(QBCallZoomVideoVCTest, LoadsWithTheTileAndVideoHiddenAndTheCameraRunning) {
  auto& screen = show();
  auto& camera = *screen.viewCamera.lock();
  EXPECT_EQ(camera.alpha(), 0);
  EXPECT_EQ(named("viewVideo").alpha(), 0);
  EXPECT_TRUE(camera.captureSession) << "the camera already runs";
  EXPECT_EQ(camera.layer().cornerRadius(), 8);
  EXPECT_EQ(camera.layer().shadowOpacity(), 0.4);
  EXPECT_EQ(camera.videoPreviewLayer->layer().cornerRadius(), 8);
  EXPECT_TRUE(camera.videoPreviewLayer->clipsToBounds());
}

TEST_F(QBCallZoomVideoVCTest, AnsweredTheVideoAndCameraFadeInOverTheAvatar) {
  answered();
  auto& player = QBVideoPlayer::shared();
  // Answering moves the shared player's layer into viewVideo; the two 0.1 s steps below catch the
  // fade part-way and then finished.
  ASSERT_TRUE(player.avPlayerLayer);
  EXPECT_EQ(player.avPlayerLayer->superview(), &named("viewVideo"));
  advance(0.1);
  EXPECT_NEAR(named("viewVideo").presentationAlpha(), 0.5, 0.3) << "on its way in";
  advance(0.1);
  EXPECT_EQ(named("viewCamera").presentationAlpha(), 1);
  EXPECT_EQ(named("viewVideo").presentationAlpha(), 1);
  EXPECT_EQ(named("imageViewAvatar").presentationAlpha(), 0);
  EXPECT_EQ(named("viewNavbar").presentationAlpha(), 1) << "the bar stays over the video";
}

TEST_F(QBCallZoomVideoVCTest, ThePadSwitchesTheCameraButHasNoOnOff) {
  auto& screen = answered();
  auto& camera = *screen.viewCamera.lock();
  // onCamera false is the pad without a camera on/off: the faceTime button only changes its own
  // selected look, and the tile stays at full opacity.
  EXPECT_FALSE(pad().onCamera);
  tap(*pad().switchCamera.lock()->button.lock());
  EXPECT_FALSE(camera.isFrontal);
  auto& cameraButton = *pad().faceTime.lock();
  tap(*cameraButton.button.lock());
  EXPECT_TRUE(cameraButton.isSelected()) << "its own look changes";
  EXPECT_FALSE(camera.isHidden()) << "the tile stays";
  EXPECT_EQ(camera.alpha(), 1);
}

TEST_F(QBCallZoomVideoVCTest, LeavingFadesTheVideoAndCameraAndStopsTheVideo) {
  auto& screen = answered();
  advance(1);
  hangUp();
  ASSERT_EQ(screen.state(), QBCallState::cancelled);
  // The player is cleared at the hang-up itself; the two views need the next 0.1 s to reach zero.
  EXPECT_FALSE(QBVideoPlayer::shared().avPlayer);
  advance(0.1);
  EXPECT_EQ(named("viewCamera").presentationAlpha(), 0);
  EXPECT_EQ(named("viewVideo").presentationAlpha(), 0);
}

}  // namespace
