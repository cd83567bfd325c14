// The slide-to-answer panel driven by a finger through the window: hit testing, the
// control's tracking rules, the answer and hang-up events and the two looks.
#include "call/SlideToControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "call/QBViewSlideToAnswer.h"
#include "kit/foundation/Strings.h"
#include "storyboard/CallPadLayout.h"
#include "tests/call/CallControlsFixture.h"

namespace {

using kit::Point;

/// The call screen's side of the panel: counts the two events.
struct DelegateRecorder : QBViewSlideToAnswerDelegate {
  int answers = 0;
  int cancels = 0;
  void slideToAnswerDidAnswer() override { ++answers; }
  void slideToAnswerDidCancel() override { ++cancels; }
};

// The panel is 315 x 75 at (30, 500): the thumb is a 67-point circle at 4 points from
// the left, and endXPoint = 315 - 67 - 4 = 244.
class SlideToControlTest : public CallControlsTest {
 protected:
  static constexpr double kLeft = 30, kTop = 500, kWidth = 315, kHeight = 75;
  static constexpr double kThumb = kHeight - 8;
  static constexpr double kEnd = kWidth - kThumb - 4;

  SlideToControlTest() { build(); }

  void build() {
    if (panel_) panel_->removeFromSuperview();
    panel_ = CallPadLayout::makeSlidePanel(kit::Rect::make(kLeft, kTop, kWidth, kHeight));
    root_->addSubview(panel_);
    panel_->delegate = recorder_;
    layOut();
  }

  SlideToControl& slide() { return *panel_->slide2; }
  kit::View& thumb() { return *slide().thumbView.lock(); }
  /// The thumb's leading distance now (model) and as drawn (presentation).
  double thumbX() { return thumb().frame().minX(); }
  double drawnThumbX() { return thumb().presentationFrame().minX(); }
  double captionAlpha() { return slide().textLabel().alpha(); }

  /// A window point on the track's middle line whose thumb position (with the finger
  /// put down at the thumb's centre) is `x`.
  static Point fingerFor(double x) { return {kLeft + x + kThumb / 2, kTop + kHeight / 2}; }
  static Point thumbCenter() { return fingerFor(4); }
  /// Finger down on the thumb and dragged to thumb position `x` in small steps.
  void dragThumbTo(double x) {
    down(thumbCenter());
    for (double at = 4; at < x; at += 20) move(fingerFor(at));
    move(fingerFor(x));
  }

  std::shared_ptr<QBViewSlideToAnswer> panel_;
  std::shared_ptr<DelegateRecorder> recorder_ = std::make_shared<DelegateRecorder>();
};

TEST_F(SlideToControlTest, ThumbRestsAtTheStartUnderTheCaption) {
  EXPECT_DOUBLE_EQ(slide().endXPoint(), kEnd);
  EXPECT_EQ(thumb().frame(), kit::Rect::make(4, 4, kThumb, kThumb));
  EXPECT_EQ(slide().labelText(), kit::L("t_slide_to_reply"));
  auto shimmer = slide().viewShimmering.lock();
  EXPECT_TRUE(shimmer->isShimmering());
  EXPECT_DOUBLE_EQ(shimmer->shimmeringOpacity(), 0.1);
  EXPECT_DOUBLE_EQ(shimmer->endFadeDuration(), 0.5);
  EXPECT_EQ(slide().thumbColor(), kit::Color::whiteColor());
  EXPECT_EQ(slide().thumbImageView.lock()->tintColor(), kit::Color::hex(0x52D85F));
  EXPECT_DOUBLE_EQ(panel_->buttonCancel->alpha(), 0);
  // Scripts find every part by its outlet name; a touch on the track reaches the control.
  for (const char* name : {"slide2", "buttonCancel", "viewBackground", "viewShimmering",
                           "thumbView", "thumbImageView"}) {
    EXPECT_NE(panel_->findByName(name), nullptr) << name;
  }
  EXPECT_EQ(window_->hitTest(thumbCenter()), &slide());
}

TEST_F(SlideToControlTest, CaptionSitsRightOfTheThumbHoweverThePanelWasSized) {
  // A panel made with its frame, and one made empty and sized later (as a scene may).
  auto sizedLater = kit::make<QBViewSlideToAnswer>();
  sizedLater->setFrame(kit::Rect::make(kLeft, kTop, kWidth, kHeight));
  root_->addSubview(sizedLater);
  sizedLater->awakeFromNib();
  layOut();
  for (QBViewSlideToAnswer* panel : {panel_.get(), sizedLater.get()}) {
    auto shimmer = panel->slide2->viewShimmering.lock();
    const kit::Rect caption = shimmer->frame();
    EXPECT_GE(caption.minX(), 4 + kThumb);
    EXPECT_DOUBLE_EQ(caption.maxX(), kWidth - 4);
    EXPECT_DOUBLE_EQ(caption.height(), kHeight);
    EXPECT_EQ(panel->slide2->textLabel().frame(), shimmer->bounds());
  }
}

TEST_F(SlideToControlTest, FingerDownOffTheThumbDoesNothing) {
  // In the thumb's coordinates: beside it on the track, and on its very edges.
  const Point misses[] = {{150, 33}, {0, 33}, {33, 0}, {kThumb, 33}, {33, kThumb}};
  for (Point miss : misses) {
    SCOPED_TRACE(testing::Message() << miss.x << ", " << miss.y);
    const Point at{kLeft + 4 + miss.x, kTop + 4 + miss.y};
    down(at);
    EXPECT_FALSE(slide().isTracking());
    move({at.x + 60, at.y});
    up({at.x + 60, at.y});
    EXPECT_DOUBLE_EQ(thumbX(), 4);
  }
  EXPECT_EQ(recorder_->answers, 0);
}

TEST_F(SlideToControlTest, LettingGoSlidesTheThumbBackInATwoTenthsSecondAnimation) {
  dragThumbTo(80);
  EXPECT_DOUBLE_EQ(thumbX(), 80);
  up(fingerFor(80));
  EXPECT_DOUBLE_EQ(thumbX(), 4);  // the model value is the start at once
  EXPECT_DOUBLE_EQ(drawnThumbX(), 80);
  advance(0.1);
  EXPECT_GT(drawnThumbX(), 4);
  EXPECT_LT(drawnThumbX(), 80);
  advance(0.1);
  EXPECT_DOUBLE_EQ(drawnThumbX(), 4);
  EXPECT_DOUBLE_EQ(captionAlpha(), 1);
  EXPECT_EQ(recorder_->answers, 0);
}

TEST_F(SlideToControlTest, PressAndLiftWithoutMovingLeavesTheThumbAtTheStart) {
  tap(thumbCenter());
  advance(0.2);
  EXPECT_DOUBLE_EQ(drawnThumbX(), 4);
  EXPECT_FALSE(slide().isTracking());
}

TEST_F(SlideToControlTest, CaptionFadesOutByHalfWay) {
  struct Step {
    double x;
    double alpha;
  };
  // Out to half way and back to a quarter in one drag.
  const Step steps[] = {{kEnd / 8, 0.75}, {kEnd / 2, 0}, {kEnd * 0.75, 0}, {kEnd / 4, 0.5}};
  down(thumbCenter());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.x);
    move(fingerFor(step.x));
    EXPECT_NEAR(thumbX(), step.x, 1e-9);
    EXPECT_NEAR(captionAlpha(), step.alpha, 1e-9);
    EXPECT_TRUE(slide().isTracking());
  }
}

TEST_F(SlideToControlTest, SlidingToTheEndAnswersOnceAndTheThumbStays) {
  dragThumbTo(kEnd + 30);
  move(fingerFor(kEnd + 50));  // the gesture has ended: more moves change nothing
  up(fingerFor(kEnd + 50));
  EXPECT_EQ(recorder_->answers, 1);
  EXPECT_EQ(recorder_->cancels, 0);
  EXPECT_FALSE(slide().isTracking());
  EXPECT_DOUBLE_EQ(captionAlpha(), 0);
  EXPECT_TRUE(slide().isAnimaionEnabled());
  advance(1);
  EXPECT_DOUBLE_EQ(thumbX(), kEnd);
  EXPECT_DOUBLE_EQ(drawnThumbX(), kEnd);
}

TEST_F(SlideToControlTest, AnsweringTurnsTheThumbIntoTheRedHangUpButtonInTheMiddle) {
  dragThumbTo(kEnd);
  EXPECT_EQ(recorder_->answers, 1);  // at once, not after the animation
  EXPECT_DOUBLE_EQ(panel_->buttonCancel->alpha(), 0);
  advance(0.2);
  EXPECT_EQ(slide().thumbColor(), kit::Color::hex(0xFF2E3F));
  auto icon = slide().thumbImageView.lock();
  EXPECT_EQ(icon->tintColor(), kit::Color::whiteColor());
  EXPECT_EQ(icon->transform(), kit::AffineTransform::rotation(2.3736477827122884));
  EXPECT_DOUBLE_EQ(slide().viewBackground.lock()->alpha(), 0);
  EXPECT_EQ(slide().transform(), kit::AffineTransform::translation(-(kWidth - kThumb) / 2, 0));

  // The hang-up button lies exactly over the thumb, now in the middle.
  auto& button = *panel_->buttonCancel;
  EXPECT_DOUBLE_EQ(button.alpha(), 1);
  EXPECT_EQ(button.bounds(), thumb().bounds());
  EXPECT_EQ(button.center(), (Point{kWidth / 2 - 4, kHeight / 2}));
  EXPECT_DOUBLE_EQ(button.layer().cornerRadius(), kThumb / 2);
  const Point thumbMiddle = thumb().convertToWindow({kThumb / 2, kThumb / 2});
  EXPECT_NEAR(thumbMiddle.x, kLeft + kWidth / 2 - 4, 1e-9);
}

TEST_F(SlideToControlTest, TapOnTheRedThumbHangsUp) {
  dragThumbTo(kEnd);
  up(fingerFor(kEnd));
  advance(0.2);
  const Point middle{kLeft + kWidth / 2 - 4, kTop + kHeight / 2};
  EXPECT_EQ(window_->hitTest(middle), panel_->buttonCancel.get());
  down(middle);
  EXPECT_TRUE(panel_->buttonCancel->isHighlighted());
  EXPECT_TRUE(panel_->buttonCancel->currentBackgroundImage().has_value());
  up(middle);
  EXPECT_EQ(recorder_->cancels, 1);
  EXPECT_EQ(recorder_->answers, 1);
  EXPECT_DOUBLE_EQ(thumb().alpha(), 0.5);
}

TEST_F(SlideToControlTest, LeavingTheTrackVerticallyReturnsTheThumbWithAnimation) {
  struct Case {
    const char* name;
    double y;  // window y of the finger once it has left
  };
  const Case cases[] = {{"above", kTop - 1}, {"below", kTop + kHeight + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dragThumbTo(100);
    move({fingerFor(100).x, c.y});
    EXPECT_FALSE(slide().isTracking());
    EXPECT_DOUBLE_EQ(thumbX(), 4);
    advance(0.1);
    EXPECT_GT(drawnThumbX(), 4);
    EXPECT_LT(drawnThumbX(), 100);
    up({fingerFor(100).x, c.y});  // the lifted finger changes nothing more
    advance(0.1);
    EXPECT_DOUBLE_EQ(drawnThumbX(), 4);
    EXPECT_DOUBLE_EQ(captionAlpha(), 1);
  }
}

TEST_F(SlideToControlTest, DraggingLeftOfTheStartSetsTheStartAtOnceAndEndsTheGesture) {
  dragThumbTo(100);
  move(fingerFor(2));
  EXPECT_FALSE(slide().isTracking());
  EXPECT_DOUBLE_EQ(thumbX(), 4);
  EXPECT_DOUBLE_EQ(drawnThumbX(), 4);  // no animation
  EXPECT_DOUBLE_EQ(captionAlpha(), 1);
  move(fingerFor(60));  // the gesture is over: the thumb no longer follows
  up(fingerFor(60));
  EXPECT_DOUBLE_EQ(thumbX(), 4);
  EXPECT_TRUE(slide().isAnimaionEnabled());
}

TEST_F(SlideToControlTest, CancelledTouchReturnsTheThumbToTheStart) {
  dragThumbTo(100);
  window_->cancelAllTouches();
  advance(0.2);
  EXPECT_DOUBLE_EQ(drawnThumbX(), 4);
  EXPECT_DOUBLE_EQ(captionAlpha(), 1);
}

TEST_F(SlideToControlTest, AnsweringWithoutADelegateOnlyChangesTheLook) {
  panel_->delegate.reset();
  dragThumbTo(kEnd);
  up(fingerFor(kEnd));
  advance(0.2);
  EXPECT_DOUBLE_EQ(panel_->buttonCancel->alpha(), 1);
  tap({kLeft + kWidth / 2 - 4, kTop + kHeight / 2});
  EXPECT_DOUBLE_EQ(thumb().alpha(), 0.5);
}

TEST_F(SlideToControlTest, PlainLookBeforeTheCutOverUsesRoundedRectangles) {
  struct Case {
    bool plain;
    double thumbRadius, trackRadius, panelRadius;
    std::optional<kit::BlurEffectStyle> trackEffect;
  };
  const Case cases[] = {
      {false, kThumb / 2, kHeight / 2, kHeight / 2, kit::BlurEffectStyle::light},
      {true, 8, 8, 0.22 * kHeight, kit::BlurEffectStyle::dark},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain ? "plain" : "normal");
    usePlainLook(c.plain);
    build();
    auto track = slide().viewBackground.lock();
    EXPECT_DOUBLE_EQ(thumb().layer().cornerRadius(), c.thumbRadius);
    EXPECT_DOUBLE_EQ(track->layer().cornerRadius(), c.trackRadius);
    EXPECT_DOUBLE_EQ(slide().contentView().layer().cornerRadius(), c.trackRadius);
    EXPECT_DOUBLE_EQ(panel_->layer().cornerRadius(), c.panelRadius);
    EXPECT_EQ(track->effect(), c.trackEffect);
    EXPECT_EQ(slide().labelColor(), kit::Color::whiteColor());
    EXPECT_TRUE(thumb().clipsToBounds());
  }
}

TEST_F(SlideToControlTest, StylingPropertiesReachTheirParts) {
  slide().setLabelFontSize(21);
  EXPECT_DOUBLE_EQ(slide().labelFontSize(), 21);
  slide().setBgColor(kit::Color::systemBlue());
  EXPECT_EQ(slide().contentView().backgroundColor(), kit::Color::systemBlue());
  slide().setLabelColor(kit::Color::systemRed());
  EXPECT_EQ(slide().textLabel().textColor(), kit::Color::systemRed());
}

// Pictures for review by eye: the ringing slider, half way, and the answered thumb.
TEST_F(SlideToControlTest, RendersTheRingingAndAnsweredPanel) {
  advance(0.9);  // the shimmer band part way across the caption
  writePicture(*panel_, "slide-ringing");
  dragThumbTo(kEnd / 3);
  writePicture(*panel_, "slide-dragging");
  move(fingerFor(kEnd));
  up(fingerFor(kEnd));
  advance(0.3);
  writePicture(*panel_, "slide-answered");
  usePlainLook(true);
  build();
  writePicture(*panel_, "slide-plain");
}

}  // namespace
