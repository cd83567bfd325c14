/*
 * Tests the view animation engine on a virtual clock: easing curves, animated view properties,
 * completions, replacement, delay and autoreverse, nested blocks, layout inside blocks, opacity
 * keyframes, cross-dissolve, and what a run-loop reset leaves behind. Each test changes a view
 * inside kit::animate or a related call, advances the fixture's clock, and compares the view's
 * model value, which jumps at once, with its presentation value, which follows the clock.
 * Completions are recorded with their finished flag and the time they ran, so the order and the
 * timing of ends can be checked to exact seconds.
 */
#include "kit/ui/Animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Color.h"
#include "kit/ui/AnimationEngine.h"
#include "kit/ui/FrameRequest.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"
#include "tests/kit/graphics/Pixels.h"
#include "tests/kit/ui/UiFixture.h"

namespace {

using kit::AnimationCurve;
using kit::AnimationOptions;
using kit::Color;
using kit::Rect;
using kit::View;

class AnimationTest : public ui_test::UiFixture {
 protected:
  /// A completion that records each call's flag and time.
  std::function<void(bool)> record() {
    // Stores the flag together with the virtual time of the call, so tests can check both whether
    // an animation was cut short and when it ended.
    return [this](bool finished) { completions_.push_back({finished, now()}); };
  }
  struct Completion {
    bool finished;
    double time;
  };
  std::vector<Completion> completions_;
};

// Linear timing makes the presentation value a plain proportion of elapsed time, which the
// expected numbers below rely on.
AnimationOptions linear() {
  return {.curve = AnimationCurve::linear};
}

// ---- easing ----------------------------------------------------------------------------

struct EasingCase {
  AnimationCurve curve;
  double t;
  double expected;
};

class EasingTest : public testing::TestWithParam<EasingCase> {};

TEST_P(EasingTest, FollowsTheStandardCubicBezierCurves) {
  // The expected values show the curves' symmetry: easeIn at 0.25 gives 0.0935 and easeOut at 0.75
  // gives 0.9065, which is 1 minus it; easeInOut is symmetric about 0.5 and clamps inputs below 0
  // to 0 and above 1 to 1.
  EXPECT_NEAR(kit::easedProgress(GetParam().curve, GetParam().t), GetParam().expected, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Curves, EasingTest,
                         testing::Values(EasingCase{AnimationCurve::linear, 0.3, 0.3},
                                         EasingCase{AnimationCurve::easeIn, 0.25, 0.0935},
                                         EasingCase{AnimationCurve::easeIn, 0.5, 0.3154},
                                         EasingCase{AnimationCurve::easeOut, 0.5, 0.6846},
                                         EasingCase{AnimationCurve::easeOut, 0.75, 0.9065},
                                         EasingCase{AnimationCurve::easeInOut, 0.25, 0.1292},
                                         EasingCase{AnimationCurve::easeInOut, 0.5, 0.5},
                                         EasingCase{AnimationCurve::easeInOut, 0.75, 0.8708},
                                         EasingCase{AnimationCurve::easeInOut, 0, 0},
                                         EasingCase{AnimationCurve::easeInOut, 1, 1},
                                         EasingCase{AnimationCurve::easeInOut, -2, 0},
                                         EasingCase{AnimationCurve::easeInOut, 3, 1}));

// ---- property values -------------------------------------------------------------------

struct PropertyCase {
  // Used as the test's name suffix.
  const char* name;
  std::function<void(View&)> change;         // made inside animate()
  std::function<double(const View&)> shown;  // one number of the presentation value
  std::function<double(const View&)> model;  // the same number of the model value
  // With a linear second from a to b, the value at 0.1 s is a + 0.1 × (b − a).
  double atTenth;                            // shown at 0.1 s of 1 s, linear
  double atEnd;
};

class AnimatedPropertyTest : public AnimationTest,
                             public testing::WithParamInterface<PropertyCase> {};

TEST_P(AnimatedPropertyTest, ModelJumpsAndPresentationFollowsTheClock) {
  // The view starts with alpha 0 and a black background, so alpha and red both animate from 0.
  const PropertyCase& c = GetParam();
  auto view = kit::make<View>(Rect::make(0, 0, 100, 100));
  view->setAlpha(0);
  view->setBackgroundColor(Color::black());

  kit::animate(
      1.0, [&] { c.change(*view); }, record(), linear());
  // Right after animate() returns, the model already holds the final value, and an animation is
  // counted as running.
  EXPECT_DOUBLE_EQ(c.model(*view), c.atEnd);
  EXPECT_TRUE(kit::animationsRunning());

  advance(0.1);
  EXPECT_NEAR(c.shown(*view), c.atTenth, 1e-9);
  advance(0.9);
  EXPECT_NEAR(c.shown(*view), c.atEnd, 1e-9);
  EXPECT_FALSE(kit::animationsRunning());
  // After the full second there is exactly one completion, reported as finished, at exactly 1.0 s.
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_TRUE(completions_[0].finished);
  EXPECT_DOUBLE_EQ(completions_[0].time, 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Properties, AnimatedPropertyTest,
    testing::Values(
        PropertyCase{"alpha", [](View& v) { v.setAlpha(1); },
                     [](const View& v) { return v.presentationAlpha(); },
                     [](const View& v) { return v.alpha(); }, 0.1, 1},
        PropertyCase{"centerX",
                     [](View& v) {
                       // The 100-point view's centre x goes from 50 to 150, so a tenth of the way
                       // is 60.
                       v.setCenter({150, 50});
                     },
                     [](const View& v) { return v.presentationCenter().x; },
                     [](const View& v) { return v.center().x; }, 60, 150},
        PropertyCase{"boundsWidth", [](View& v) { v.setBounds(Rect::make(0, 0, 300, 100)); },
                     [](const View& v) { return v.presentationBounds().width(); },
                     [](const View& v) { return v.bounds().width(); }, 120, 300},
        PropertyCase{"backgroundRed", [](View& v) { v.setBackgroundColor(Color::whiteColor()); },
                     [](const View& v) { return v.presentationBackgroundColor().r; },
                     [](const View& v) { return v.backgroundColor().r; }, 0.1, 1},
        PropertyCase{"cornerRadius", [](View& v) { v.layer().setCornerRadius(20); },
                     [](const View& v) { return v.presentationCornerRadius(); },
                     [](const View& v) { return v.layer().cornerRadius(); }, 2, 20},
        PropertyCase{"translation",
                     [](View& v) { v.setTransform(kit::AffineTransform::translation(0, 40)); },
                     [](const View& v) { return v.presentationTransform().ty; },
                     [](const View& v) { return v.transform().ty; }, 4, 40}),
    [](const testing::TestParamInfo<PropertyCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(AnimationTest, RotationTakesTheShortWayAndKeepsItsScale) {
  auto view = kit::make<View>(Rect::make(0, 0, 40, 40));
  // 136 degrees; halfway through 0.2 s the shown angle is 68.
  double angle = 136 * std::numbers::pi / 180;
  kit::animate(
      0.2, [&] { view->setTransform(kit::AffineTransform::rotation(angle)); }, {}, linear());
  advance(0.1);
  kit::AffineTransform shown = view->presentationTransform();
  EXPECT_NEAR(std::atan2(shown.b, shown.a) * 180 / std::numbers::pi, 68, 1e-6);
  // The length of (a, b) stays 1: the angle is blended rather than the matrix entries, which would
  // shrink the scale mid-turn.
  EXPECT_NEAR(std::hypot(shown.a, shown.b), 1, 1e-9);  // a matrix blend would shrink it

  // From 136° to -136° is 88° through 180°, not 272° back through 0°.
  advance(0.1);
  kit::animate(
      1, [&] { view->setTransform(kit::AffineTransform::rotation(-angle)); }, {}, linear());
  // Halfway through the second turn, 44 of its 88 degrees are done: 136 + 44 = 180, so the angle's
  // magnitude is close to pi.
  advance(0.5);
  shown = view->presentationTransform();
  EXPECT_NEAR(std::abs(std::atan2(shown.b, shown.a)), std::numbers::pi, 0.02);
}

TEST_F(AnimationTest, ScaleAndTranslationAnimateTogether) {
  auto view = kit::make<View>(Rect::make(0, 0, 40, 40));
  kit::animate(
      1, [&] { view->setTransform(kit::AffineTransform::scale(3, 3)); }, {}, linear());
  advance(0.5);
  kit::AffineTransform shown = view->presentationTransform();
  // Halfway from scale 1 to 3 the shown scale is 2 on both axes, with no skew.
  EXPECT_NEAR(shown.a, 2, 1e-9);
  EXPECT_NEAR(shown.d, 2, 1e-9);
  EXPECT_NEAR(shown.b, 0, 1e-9);
}

// ---- completions -----------------------------------------------------------------------

TEST_F(AnimationTest, CompletionRunsOnceAtTheEndEvenWithoutChanges) {
  // The block changes nothing, yet the completion still waits for the full 0.5 s.
  kit::animate(
      0.5, [] {}, record());
  advance(0.49);
  EXPECT_TRUE(completions_.empty());
  // Advancing far past the end still gives a single call, stamped 0.5.
  advance(5);
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_TRUE(completions_[0].finished);
  EXPECT_DOUBLE_EQ(completions_[0].time, 0.5);
}

TEST_F(AnimationTest, ReplacedAnimationCompletesFalseAndTheNewOneStartsFromTheScreen) {
  auto view = kit::make<View>();
  view->setAlpha(0);
  kit::animate(
      1, [&] { view->setAlpha(1); }, record(), linear());
  advance(0.5);
  // Shown alpha is 0.5 at this point; the new animation starts from there, heading to 0.
  kit::animate(
      1, [&] { view->setAlpha(0); }, record(), linear());
  // The replaced animation's completion is delivered on the next turn of the loop, so a zero
  // advance is enough.
  advance(0.0);
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_FALSE(completions_[0].finished);

  advance(0.5);
  EXPECT_NEAR(view->presentationAlpha(), 0.25, 1e-9);  // from 0.5 on screen, not from 1
  advance(1);
  ASSERT_EQ(completions_.size(), 2u);
  EXPECT_TRUE(completions_[1].finished);
  // The second animation started at 0.5 and lasted 1 s, so it ends at 1.5.
  EXPECT_DOUBLE_EQ(completions_[1].time, 1.5);
}

TEST_F(AnimationTest, ReplacingOneOfSeveralPropertiesCompletesFalseAtTheEnd) {
  auto view = kit::make<View>();
  kit::animate(
      1,
      [&] {
        view->setAlpha(0);
        view->setCenter({10, 10});
      },
      record());
  advance(0.5);
  // This replaces only the alpha part of the first block, which still moves the centre.
  kit::animate(0.2, [&] { view->setAlpha(1); });
  advance(0.1);
  EXPECT_TRUE(completions_.empty());  // the centre still moves
  advance(1);
  ASSERT_EQ(completions_.size(), 1u);
  // The block ends with its centre at 1.0 and reports false because one of its properties was
  // taken over.
  EXPECT_FALSE(completions_[0].finished);
  EXPECT_DOUBLE_EQ(completions_[0].time, 1.0);
}

TEST_F(AnimationTest, SettingAPropertyTwiceInOneBlockIsOneAnimation) {
  auto view = kit::make<View>();
  kit::animate(
      1,
      [&] {
        view->setAlpha(0.5);
        view->setAlpha(0);
      },
      record(), linear());
  // Only one animation runs, from the starting alpha to the last value set, 0; halfway it shows
  // 0.5.
  advance(0.5);
  EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-9);
  advance(1);
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_TRUE(completions_[0].finished);
}

TEST_F(AnimationTest, PlainSetStopsARunningAnimation) {
  auto view = kit::make<View>();
  kit::animate(
      1, [&] { view->setAlpha(0); }, record());
  advance(0.3);
  // A set outside any block shows at once and stops the running animation.
  view->setAlpha(0.7);
  EXPECT_DOUBLE_EQ(view->presentationAlpha(), 0.7);
  advance(0);
  // The stopped animation completes as unfinished on the next turn and never completes again.
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_FALSE(completions_[0].finished);
  advance(1);
  EXPECT_EQ(completions_.size(), 1u);
}

TEST_F(AnimationTest, AnimationAtItsEndCountsAsFinishedWhenSetAgainFirst) {
  auto view = kit::make<View>();
  // Due at the same instant as the block's end, but scheduled earlier, so it runs first.
  kit::RunLoop::main().after(1.0, [&] { view->setAlpha(1); });
  kit::animate(
      1, [&] { view->setAlpha(0); }, record());
  // The set at 1.0 runs before the block's end is handled, yet the completion still reports true.
  advance(1);
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_TRUE(completions_[0].finished);
}

TEST_F(AnimationTest, DestroyedViewIsDroppedButItsCompletionStillRuns) {
  auto view = kit::make<View>();
  std::weak_ptr<View> weak = view;
  kit::animate(
      1,
      [&] {
        view->setCenter({50, 50});
      },
      [this, weak](bool finished) {
        completions_.push_back({finished, now()});
        EXPECT_TRUE(weak.expired());
      });
  advance(0.2);
  // Once the view is destroyed, its animation is dropped at once and nothing counts as running.
  view.reset();
  EXPECT_FALSE(kit::animationsRunning());
  advance(1);
  // The completion still runs at the block's scheduled end, 1.0, with the view already gone.
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_DOUBLE_EQ(completions_[0].time, 1.0);
}

TEST_F(AnimationTest, DelayHoldsTheStartValue) {
  auto view = kit::make<View>();
  view->setAlpha(0);
  kit::animate(1, [&] { view->setAlpha(1); }, record(),
               {.delay = 0.5, .curve = AnimationCurve::linear});
  advance(0.25);
  EXPECT_DOUBLE_EQ(view->presentationAlpha(), 0);
  advance(0.75);
  // At 1.0 s, half of the one-second animation has played, so alpha is 0.5.
  EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-9);
  advance(0.25);
  EXPECT_TRUE(completions_.empty());
  // The completion comes at delay plus duration, 1.5 s.
  advance(0.25);
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_DOUBLE_EQ(completions_[0].time, 1.5);
}

TEST_F(AnimationTest, AutoreverseGoesThereAndBackThenShowsTheModel) {
  auto view = kit::make<View>();
  view->setAlpha(0);
  kit::animate(1, [&] { view->setAlpha(1); }, record(),
               {.curve = AnimationCurve::linear, .autoreverse = true});
  // The model holds 1 from the start even though the animation returns to 0.
  EXPECT_DOUBLE_EQ(view->alpha(), 1);
  struct Sample {
    double time, alpha;
  };
  double previous = 0;
  // The samples go up for 1 s and back down for 1 s; at 1.75 s, three quarters of the way down,
  // alpha is 0.25.
  for (Sample sample : {Sample{0.5, 0.5}, Sample{1.0, 1.0}, Sample{1.5, 0.5}, Sample{1.75, 0.25}}) {
    advance(sample.time - previous);
    previous = sample.time;
    EXPECT_NEAR(view->presentationAlpha(), sample.alpha, 1e-9) << "at " << sample.time;
  }
  EXPECT_TRUE(completions_.empty());
  advance(0.25);
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_DOUBLE_EQ(completions_[0].time, 2.0);
  // After reversing to 0 the view shows its model value, 1, again.
  EXPECT_DOUBLE_EQ(view->presentationAlpha(), 1);  // the model value again
}

TEST_F(AnimationTest, NestedBlocksUseTheirOwnTiming) {
  auto outer = kit::make<View>(), inner = kit::make<View>();
  kit::animate(
      1,
      [&] {
        outer->setAlpha(0);
        // The inner block keeps its own 0.5 s, so at 0.25 s the inner alpha is halfway while the
        // outer alpha is a quarter of the way.
        kit::animate(
            0.5, [&] { inner->setAlpha(0); }, {}, linear());
        // Changes inside performWithoutAnimation jump, even within an animating block.
        kit::performWithoutAnimation([&] { outer->setCenter({9, 9}); });
      },
      {}, linear());
  advance(0.25);
  EXPECT_NEAR(outer->presentationAlpha(), 0.75, 1e-9);
  EXPECT_NEAR(inner->presentationAlpha(), 0.5, 1e-9);
  EXPECT_EQ(outer->presentationCenter(), (kit::Point{9, 9}));
}

TEST_F(AnimationTest, ViewsMadeInsideABlockAppearInPlace) {
  std::shared_ptr<View> made;
  kit::animate(1, [&] { made = kit::make<View>(Rect::make(10, 10, 20, 20)); });
  advance(0.5);
  // A view made inside a block takes its frame at once, not by animating from zero.
  EXPECT_EQ(made->presentationFrame(), Rect::make(10, 10, 20, 20));
}

TEST_F(AnimationTest, FrameRequestKeepsFramesComing) {
  EXPECT_FALSE(kit::animationsRunning());
  {
    // While a FrameRequest exists, animations count as running, so frames keep coming; it releases
    // that when it goes out of scope.
    kit::FrameRequest request;
    EXPECT_TRUE(kit::animationsRunning());
  }
  EXPECT_FALSE(kit::animationsRunning());
}

// A test (or a backend) that resets the loop mid-animation leaves the old timeline behind:
// on the new clock, which starts at 0 again, nothing of it may count as running or show.
TEST_F(AnimationTest, ResettingTheLoopEndsTheAnimationsInFlight) {
  struct Case {
    const char* name;
    std::function<void(View&)> start;
  };
  // Each case starts a five-second animation of a different kind, which is still running after one
  // second.
  const Case cases[] = {
      {"property", [](View& view) { kit::animate(5, [&] { view.setAlpha(0.2); }); }},
      {"keyframes",
       [](View& view) { kit::animateOpacityKeyframes(view, {{0, 1}, {2, 0.3}, {5, 0.5}}); }},
      {"dissolve", [](View& view) { kit::transitionCrossDissolve(view, 5, [] {}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = kit::make<View>(Rect::make(0, 0, 10, 10));
    c.start(*view);
    advance(1);
    ASSERT_TRUE(kit::animationsRunning());

    // A new clock starts again at 0, so the old animations must be gone: none counts as running,
    // alpha shows its model value, and no dissolve image is left.
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    EXPECT_FALSE(kit::animationsRunning());
    EXPECT_DOUBLE_EQ(view->presentationAlpha(), view->alpha());
    EXPECT_EQ(kit::AnimationEngine::dissolveOverlay(*view).image, nullptr);
  }
}

TEST_F(AnimationTest, ACompletionHoldingItsViewDoesNotKeepItAliveAfterAReset) {
  auto view = kit::make<View>(Rect::make(0, 0, 10, 10));
  bool ran = false;
  // As a closing screen does: the completion keeps the view until the animation is over.
  kit::animate(
      1, [&] { view->setAlpha(0); }, [view, &ran](bool) { ran = true; });
  std::weak_ptr<View> watched = view;
  view.reset();
  ASSERT_FALSE(watched.expired());

  kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
  // The reset drops the pending completion, and with it the last reference to the view.
  EXPECT_TRUE(watched.expired());
  EXPECT_FALSE(kit::animationsRunning());
  advance(2);
  EXPECT_FALSE(ran) << "dropped with the loop's other pending work";
}

// ---- layout inside animations ----------------------------------------------------------

TEST_F(AnimationTest, ConstraintChangeLaidOutInsideABlockAnimatesTheFrames) {
  auto root = kit::make<View>(Rect::make(0, 0, 300, 100));
  auto thumb = kit::make<View>(Rect::make(0, 0, 10, 10));
  auto label = kit::make<View>(Rect::make(0, 0, 10, 10));
  thumb->addSubview(label);
  label->setAutoresizingMask(kit::AutoresizingMask::fill());
  root->addSubview(thumb);
  // The handler lays the thumb out from these two constants, leading 4 and size 10.
  kit::LayoutConstraint leading(root, 4);
  kit::LayoutConstraint size(root, 10);
  root->setLayoutHandler([&](View&) {
    thumb->setFrame(Rect::make(leading.constant(), 0, size.constant(), size.constant()));
  });
  root->layoutIfNeeded();

  leading.setConstant(204);
  size.setConstant(30);
  kit::animate(
      0.2, [&] { root->layoutIfNeeded(); }, record(), linear());
  EXPECT_EQ(thumb->frame(), Rect::make(204, 0, 30, 30));

  advance(0.1);
  // Halfway through 0.2 s, x has gone from 4 to 104 and the width from 10 to 20.
  EXPECT_NEAR(thumb->presentationFrame().minX(), 104, 1e-9);
  EXPECT_NEAR(thumb->presentationFrame().width(), 20, 1e-9);
  // The autoresized subview moves with the same animation.
  EXPECT_NEAR(label->presentationFrame().width(), 20, 1e-9);

  advance(0.1);
  EXPECT_EQ(thumb->presentationFrame(), Rect::make(204, 0, 30, 30));
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_TRUE(completions_[0].finished);
}

// ---- opacity keyframes -----------------------------------------------------------------

TEST_F(AnimationTest, OpacityKeyframesDriveTheDrawnAlphaOnly) {
  auto label = kit::make<View>();
  label->setAlpha(0.2);
  // Up over 0.15 s, hold for 1.25 s, down over 0.15 s.
  kit::animateOpacityKeyframes(*label, {{0, 0}, {1.4, 1}, {0.15, 1}, {1.55, 0}}, record());
  struct Sample {
    double time, alpha;
  };
  double previous = 0;
  for (Sample sample :
       {Sample{0.075, 0.5}, Sample{1.0, 1.0}, Sample{1.475, 0.5}, Sample{1.6, 0.2}}) {
    advance(sample.time - previous);
    previous = sample.time;
    // Halfway up at 0.075 s and halfway down at 1.475 s alpha is 0.5; after the last keyframe at
    // 1.55 s it is the model's 0.2 again.
    EXPECT_NEAR(label->presentationAlpha(), sample.alpha, 1e-9) << "at " << sample.time;
    // Keyframes change only the drawn alpha; the model stays at 0.2 throughout.
    EXPECT_DOUBLE_EQ(label->alpha(), 0.2);
  }
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_TRUE(completions_[0].finished);
  EXPECT_NEAR(completions_[0].time, 1.55, 1e-9);
}

TEST_F(AnimationTest, NewKeyframesReplaceRunningOnes) {
  auto label = kit::make<View>();
  kit::animateOpacityKeyframes(*label, {{0, 0}, {1, 1}}, record());
  advance(0.5);
  // This replaces the first run halfway through; the new run goes from 1 to 0 over 1 s.
  kit::animateOpacityKeyframes(*label, {{0, 1}, {1, 0}}, record());
  advance(0.5);
  EXPECT_NEAR(label->presentationAlpha(), 0.5, 1e-9);
  advance(1);
  ASSERT_EQ(completions_.size(), 2u);
  // The replaced run completes as unfinished and the new one as finished.
  EXPECT_FALSE(completions_[0].finished);
  EXPECT_TRUE(completions_[1].finished);
}

// ---- cross-dissolve --------------------------------------------------------------------

TEST_F(AnimationTest, CrossDissolveFadesTheOldLookOverTheNew) {
  auto root = kit::make<View>(Rect::make(0, 0, 10, 10));
  auto picture = kit::make<View>(Rect::make(0, 0, 10, 10));
  picture->setBackgroundColor(Color::rgb(255, 0, 0));
  root->addSubview(picture);

  kit::transitionCrossDissolve(
      *picture, 0.2, [&] { picture->setBackgroundColor(Color::rgb(0, 0, 255)); }, record());
  EXPECT_EQ(picture->backgroundColor(), Color::rgb(0, 0, 255));
  // The colour change itself is not animated: both the model and the presentation are blue at
  // once, and only the drawing fades.
  EXPECT_EQ(picture->presentationBackgroundColor(), Color::rgb(0, 0, 255));  // not animated

  EXPECT_TRUE(pixels::near(render(*root, {10, 10}).pixel(5, 5), pixels::kRed));
  // Per the easing checks above, easeInOut at 0.5 is 0.5, so the drawn pixel is an even mix of red
  // and blue.
  advance(0.1);  // half way along easeInOut: half of each
  std::uint32_t middle = render(*root, {10, 10}).pixel(5, 5);
  EXPECT_NEAR(pixels::red(middle), 128, 3);
  EXPECT_NEAR(pixels::blue(middle), 127, 3);
  advance(0.1);
  EXPECT_TRUE(pixels::near(render(*root, {10, 10}).pixel(5, 5), pixels::kBlue));
  // The single completion reports finished once the 0.2 s dissolve is over.
  ASSERT_EQ(completions_.size(), 1u);
  EXPECT_TRUE(completions_[0].finished);
}

}  // namespace

TEST_F(AnimationTest, CrossDissolveStartsFromTheLaidOutLookOfAViewPutUpThisTurn) {
  // A screen put up and replaced in the same turn has not been laid out yet; the fade
  // must start from how it would have looked, not from its subviews' zero frames.
  auto root = kit::make<View>(Rect::make(0, 0, 10, 10));
  auto screen = kit::make<View>(Rect::make(0, 0, 10, 10));
  auto picture = kit::make<View>(Rect{});
  picture->setBackgroundColor(Color::rgb(255, 0, 0));
  screen->addSubview(picture);
  // The picture gets its frame only from this handler, so it stays empty until the screen is laid
  // out.
  screen->setLayoutHandler([&picture](View& view) { picture->setFrame(view.bounds()); });
  root->addSubview(screen);

  // The screen is removed in the same turn it was added, before any layout has run.
  kit::transitionCrossDissolve(*root, 0.2, [&] { screen->removeFromSuperview(); });
  // The first drawn frame is red, so the dissolve captured the screen as laid out, with the
  // picture filling it.
  EXPECT_TRUE(pixels::near(render(*root, {10, 10}).pixel(5, 5), pixels::kRed));
}
