// The Viber video call: everything of the audio call (its own tests), and once answered
// the video message, the camera tile, the dark bars and pane fading in, the caller's name
// moving up into the bar, the hang-up button joining the pad's row, the pad's camera
// switch and on/off, and the dimmed ending.
#include <gtest/gtest.h>

#include "call/QBVideoPlayer.h"
#include "call/QBViewPad.h"
#include "call/themes/QBCallViberVideoVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/VisualEffectView.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

using Screen = QBCallViberVideoVC;

class QBCallViberVideoVCTest : public ThemedCallTest {
 protected:
  // Loads the scene under the Viber video theme.
  Screen& show() { return showScene<Screen>("QBCallViberVideoVC", QBTheme::viberVideo); }
  // One second of ringing, then the answer, with no extra wait, so the tests below see the
  // answer's first frame unless they advance.
  Screen& answered() {
    auto& screen = show();
    advance(1);
    answer();
    return screen;
  }
  // Looks the pad up by name on each call, so it always reads the currently shown scene.
  QBViewPad& pad() { return named<QBViewPad>("viewPad"); }
  // The views that stay transparent before the answer and become fully opaque within 0.1 s after
  // it.
  static constexpr const char* kAnsweredViews[] = {"viewVideo",   "viewPad",    "viewCamera",
                                                   "viewPadPane", "viewNavBar", "viewPreNavBar"};
};

TEST_F(QBCallViberVideoVCTest, TheStatusLineNamesTheKindOfCall) {
  struct Case {
    const char* scene;
    QBTheme style;
    const char* status;
  };
  for (const Case& c : {Case{"QBCallViberAudioVC", QBTheme::viberAudio, "Audio Viber..."},
                        Case{"QBCallViberVideoVC", QBTheme::viberVideo, "Video Viber..."}}) {
    // Both scenes are read through the audio type, so the cases differ only in the theme and the
    // expected status text.
    auto& screen = showScene<QBCallViberAudioVC>(c.scene, c.style);
    advance(1);
    EXPECT_EQ(screen.labelStatus.lock()->text(), c.status) << c.scene;
  }
}

TEST_F(QBCallViberVideoVCTest, LoadsWithTheCallPartsHiddenTheCameraRunningAndTheVideoEdgeToEdge) {
  auto& screen = show();
  for (const auto* name : kAnsweredViews) EXPECT_EQ(named(name).alpha(), 0) << name;
  for (const auto* name : {"viewPadPane", "viewNavBar", "viewPreNavBar"}) {
    // The pad pane and both bars share the same 80% black background.
    EXPECT_EQ(named(name).backgroundColor(), kit::Color::black().withAlpha(0.8)) << name;
  }
  auto& camera = *screen.viewCamera.lock();
  // The capture session is already set at load, before the tile is ever visible.
  EXPECT_TRUE(camera.captureSession) << "the camera already runs";
  EXPECT_EQ(camera.layer().cornerRadius(), 8);
  EXPECT_EQ(camera.layer().shadowOpacity(), 0.4);
  // The preview layer gets the same 8-point rounding as the tile and clips to it, so the picture
  // follows the rounded corners.
  EXPECT_EQ(camera.videoPreviewLayer->layer().cornerRadius(), 8);
  EXPECT_TRUE(camera.videoPreviewLayer->clipsToBounds());
  // The video's top and bottom constraints are 47 and -34, while its frame still fills the whole
  // screen.
  EXPECT_EQ(screen.constraintViewVideoTop.lock()->constant(), 47);
  EXPECT_EQ(screen.constraintViewVideoBottom.lock()->constant(), -34);
  EXPECT_EQ(named("viewVideo").frame(), kit::Screen::main().bounds());
  // The speaker, camera and mute glyphs sit inside a 16-point inset on every side.
  for (const auto& outlet : {pad().speaker, pad().faceTime, pad().mute}) {
    EXPECT_EQ(outlet.lock()->button.lock()->imageEdgeInsets(), kit::EdgeInsets::all(16));
  }
}

TEST_F(QBCallViberVideoVCTest, RingingPutsTheCameraRightAboveTheVideo) {
  auto& screen = show();
  advance(1);
  const auto& subviews = screen.view().subviews();
  std::size_t video = 0;
  while (subviews[video].get() != &named("viewVideo")) ++video;
  ASSERT_LT(video + 1, subviews.size());
  EXPECT_EQ(subviews[video + 1].get(), &named("viewCamera"));
  EXPECT_EQ(named("viewCamera").alpha(), 0) << "transparent until the answer";
}

TEST_F(QBCallViberVideoVCTest, AnsweredTheVideoBarsAndPadShowAndTheNameMovesUp) {
  auto& screen = answered();
  auto& player = QBVideoPlayer::shared();
  // The shared player's layer exists and is attached to the video view as soon as the answer
  // happens.
  ASSERT_TRUE(player.avPlayerLayer);
  EXPECT_EQ(player.avPlayerLayer->superview(), &named("viewVideo"));
  // The pad's camera button is selected at the answer, which decides what the first tap on it
  // does.
  EXPECT_TRUE(pad().faceTime.lock()->isSelected());
  auto& caller = *screen.labelCaller.lock();
  EXPECT_EQ(caller.font().size, 19);
  EXPECT_EQ(caller.font().weight, kit::FontWeight::regular);
  EXPECT_EQ(screen.labelStatus.lock()->font().size, 15);
  EXPECT_EQ(screen.labelStatus.lock()->font().weight, kit::FontWeight::light);
  // The caller label's constraints move it to the top, 68 points from the left.
  EXPECT_EQ(screen.constraintLabelCallerTop.lock()->constant(), 0);
  EXPECT_EQ(screen.constraintLabelCallerLeft.lock()->constant(), 68);

  advance(0.1);
  for (const auto* name : kAnsweredViews) EXPECT_EQ(named(name).presentationAlpha(), 1) << name;
  // After 0.1 s the constraints have taken effect: the name starts 68 points in, level with the
  // top bar's top edge.
  EXPECT_EQ(caller.frame().minX(), 68);
  EXPECT_EQ(caller.frame().minY(), named("viewNavBar").frame().minY()) << "in the top bar";

  auto& hangUp = *screen.buttonCancel.lock();
  // The hang-up button takes the pad disc's width as its side, so a 64-point disc gives a 64-point
  // button with a radius of 22.4.
  const double padSide = pad().speaker.lock()->visualEffectView.lock()->bounds().width();
  // The hang-up button is placed under the centre anchor, which keeps it on the screen's centre
  // line.
  EXPECT_EQ(hangUp.superview(), screen.viewAnchorCenter.lock().get());
  EXPECT_EQ(screen.constraintButtonCancelSize.lock()->constant(), padSide);
  EXPECT_DOUBLE_EQ(hangUp.layer().cornerRadius(), 0.35 * padSide);
  EXPECT_EQ(hangUp.imageEdgeInsets(), kit::EdgeInsets::all(16));
  EXPECT_EQ(hangUp.transform(), kit::AffineTransform::identity());
  const auto centre = hangUp.convertToWindow(hangUp.bounds().center());
  EXPECT_EQ(centre.x, 390.0 / 2);
  // The button's centre matches the pad's centre height, placing it in the pad's row.
  EXPECT_EQ(centre.y, pad().convertToWindow(pad().bounds().center()).y) << "in the pad's row";
}

// Over the video the quality line sits on one dark pill: the caption's and the value's
// backgrounds meet, rounded on the outer ends, and the words keep inside it.
TEST_F(QBCallViberVideoVCTest, TheQualityLineSitsOnADarkPillOverTheVideo) {
  auto& screen = answered();
  // 1.5 s past the answer the quality has already turned Excellent.
  advance(1.5);
  screen.view().layoutIfNeeded();  // as the next frame does, after the value's new text
  auto& caption = *screen.labelConectionQuality.lock();
  auto& value = *screen.labelConectionQualityValue.lock();
  EXPECT_EQ(value.text(), "Excellent");
  for (const kit::Label* label : {&caption, &value}) {
    EXPECT_GT(label->backgroundColor().a, 0.3) << label->text();
    EXPECT_EQ(label->presentationAlpha(), 1) << label->text();
    // Each label is at least as wide as its text needs inside a 400 by 40 box, so the words never
    // clip.
    EXPECT_GE(label->bounds().width(), label->sizeThatFits({400, 40}).width) << label->text();
    EXPECT_EQ(label->layer().cornerRadius(), label->bounds().height() / 2) << label->text();
  }
  // The caption's right edge meets the value's left edge with no gap, forming one pill.
  EXPECT_EQ(caption.frame().maxX(), value.frame().minX()) << "one pill";
  EXPECT_EQ(caption.frame().minY(), value.frame().minY());
  EXPECT_EQ(caption.frame().height(), value.frame().height());
  // Only the outer corners are rounded: the caption on its left side, the value on its right.
  EXPECT_TRUE(caption.layer().maskedCorners().topLeft);
  EXPECT_FALSE(caption.layer().maskedCorners().topRight);
  EXPECT_FALSE(value.layer().maskedCorners().bottomLeft);
  EXPECT_TRUE(value.layer().maskedCorners().bottomRight);
  // The pill is centred when its left and right edges sum to the screen width, such as 100 and 290
  // on a 390-point screen.
  EXPECT_NEAR(caption.frame().minX() + value.frame().maxX(), screen.view().bounds().width(), 1)
      << "centred";
}

TEST_F(QBCallViberVideoVCTest, ThePadSwitchesTheCameraAndTurnsTheTileOffAndOn) {
  auto& screen = answered();
  auto& camera = *screen.viewCamera.lock();
  // One tap on the switch turns the front camera to the back one.
  tap(*pad().switchCamera.lock()->button.lock());
  EXPECT_FALSE(camera.isFrontal);
  auto& onOff = *pad().faceTime.lock()->button.lock();
  tap(onOff);
  // Because the answer selected the camera button, its first tap hides the tile and the second
  // shows it again.
  EXPECT_TRUE(camera.isHidden()) << "answered, the camera button starts selected";
  tap(onOff);
  EXPECT_FALSE(camera.isHidden());
}

TEST_F(QBCallViberVideoVCTest, HangingUpDimsThePadAndBarsAndStopsTheVideo) {
  auto& screen = answered();
  advance(1);
  hangUp();
  ASSERT_EQ(screen.state(), QBCallState::cancelled);
  // The video player is released at once on hang-up, and the camera button is deselected.
  EXPECT_FALSE(QBVideoPlayer::shared().avPlayer);
  EXPECT_FALSE(pad().faceTime.lock()->isSelected());
  // After 0.2 s the status line is fully shown, the camera and video are gone, and the pad and
  // bars are dimmed to half.
  advance(0.2);
  EXPECT_EQ(named("viewStatusLine").presentationAlpha(), 1);
  for (const auto* name : {"viewCamera", "viewVideo"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 0) << name;
  }
  for (const auto* name : {"viewPad", "viewNavBar", "viewPreNavBar"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 0.5) << name;
  }
}

}  // namespace
