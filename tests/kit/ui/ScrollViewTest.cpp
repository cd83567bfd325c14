#include "kit/ui/ScrollView.h"

#include <gtest/gtest.h>

#include <memory>

#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::Point;
using kit::Rect;

// A 375 x 667 scroll view over 2000 points of content, with a button near the top.
class ScrollViewTest : public ui_test::WindowFixture {
 protected:
  ScrollViewTest() {
    window_->setContentView(scroll_);
    scroll_->setContentSize({375, 2000});
    button_->addAction(kit::ControlEvent::touchUpInside, [this](kit::Control&) { ++taps_; });
    scroll_->addSubview(button_);
    window_->layoutIfNeeded();
  }

  double offset() const { return scroll_->contentOffset().y; }

  std::shared_ptr<kit::ScrollView> scroll_ = kit::make<kit::ScrollView>();
  std::shared_ptr<kit::Button> button_ = kit::make<kit::Button>(Rect::make(20, 100, 335, 60));
  int taps_ = 0;
};

TEST_F(ScrollViewTest, DragMovesTheContentWithTheFingerAfterTheSlop) {
  down({200, 400});
  advance(0.1);
  move({200, 395});  // within the slop: nothing moves yet, the button may still be tapped
  EXPECT_EQ(offset(), 0);
  EXPECT_FALSE(scroll_->isDragging());
  advance(0.1);
  move({200, 380});  // the pan begins here, without jumping by the slop
  EXPECT_TRUE(scroll_->isDragging());
  EXPECT_EQ(offset(), 0);
  advance(0.1);
  move({200, 280});
  EXPECT_DOUBLE_EQ(offset(), 100);
  advance(0.5);  // the finger rests, then lifts: no glide
  up({200, 280});
  EXPECT_FALSE(scroll_->isDragging());
  EXPECT_FALSE(scroll_->isDecelerating());
  EXPECT_DOUBLE_EQ(offset(), 100);
}

TEST_F(ScrollViewTest, TapOnContentStillWorksButADragCancelsIt) {
  tap({100, 130});
  EXPECT_EQ(taps_, 1);

  down({100, 130});
  advance(0.05);
  EXPECT_TRUE(button_->isHighlighted());
  move({100, 100});  // a scroll starts: the button loses the touch
  EXPECT_FALSE(button_->isHighlighted());
  advance(0.05);
  move({100, 80});
  advance(0.5);
  up({100, 80});
  EXPECT_EQ(taps_, 1);
  EXPECT_EQ(offset(), 20);
}

TEST_F(ScrollViewTest, MomentumContinuesAfterReleaseSlowsAndStops) {
  drag({200, 500}, {200, 300}, 0.1);  // a flick of about 2000 points per second
  const double released = offset();
  EXPECT_TRUE(scroll_->isDecelerating());
  EXPECT_TRUE(kit::animationsRunning());  // frames are asked for while it glides

  advance(0.1);
  const double afterFirst = offset() - released;
  EXPECT_GT(afterFirst, 100);
  advance(0.1);
  const double afterSecond = offset() - released - afterFirst;
  EXPECT_GT(afterSecond, 0);
  EXPECT_LT(afterSecond, afterFirst);  // slowing down

  advance(5);
  EXPECT_FALSE(scroll_->isDecelerating());
  EXPECT_FALSE(kit::animationsRunning());
  const double rest = offset();
  // The phone's normal rate carries a flick about half a second's worth of its speed.
  EXPECT_GT(rest - released, 700);
  EXPECT_LT(rest - released, 1100);
  advance(1);
  EXPECT_EQ(offset(), rest);
}

TEST_F(ScrollViewTest, FingerDownStopsTheGlideWithoutTappingTheContent) {
  drag({200, 500}, {200, 300}, 0.1);
  advance(0.2);
  ASSERT_TRUE(scroll_->isDecelerating());
  const double caught = offset();
  // The button scrolled away; put one where the finger lands to see it gets nothing.
  button_->setFrame(Rect::make(0, caught, 375, 667));
  down({200, 300});
  EXPECT_FALSE(scroll_->isDecelerating());
  advance(0.05);
  up({200, 300});
  advance(1);
  EXPECT_EQ(offset(), caught);
  EXPECT_EQ(taps_, 0);
}

TEST_F(ScrollViewTest, RubberBandResistsThenSpringsBackToTheTop) {
  down({200, 100});
  for (int step = 1; step <= 10; ++step) {
    advance(0.05);
    move({200, 100.0 + 30 * step});
  }
  // 290 points of finger past the top show as much less.
  EXPECT_LT(offset(), 0);
  EXPECT_GT(offset(), -200);
  EXPECT_LT(-offset(), 290 * 0.6);
  advance(0.5);
  up({200, 400});
  EXPECT_TRUE(scroll_->isDecelerating());
  advance(0.1);
  EXPECT_LT(offset(), 0);
  advance(2);
  EXPECT_EQ(offset(), 0);
  EXPECT_FALSE(scroll_->isDecelerating());
}

TEST_F(ScrollViewTest, GlidePastTheBottomBouncesBackToTheEnd) {
  scroll_->setContentOffset({0, 1200});
  drag({200, 600}, {200, 200}, 0.1);
  double furthest = 0;
  for (int frame = 0; frame < 120; ++frame) {
    advance(1.0 / 60);
    furthest = std::max(furthest, offset());
  }
  EXPECT_GT(furthest, scroll_->maxContentOffset().y);
  advance(3);
  EXPECT_EQ(offset(), scroll_->maxContentOffset().y);
  EXPECT_EQ(scroll_->maxContentOffset().y, 2000 - 667);
}

TEST_F(ScrollViewTest, AnimatedOffsetEasesToTheTarget) {
  scroll_->setContentOffset({0, 600}, true);
  EXPECT_EQ(offset(), 0);
  advance(kit::ScrollView::kScrollAnimationDuration / 2);
  EXPECT_NEAR(offset(), 300, 30);
  advance(kit::ScrollView::kScrollAnimationDuration);
  EXPECT_EQ(offset(), 600);
  EXPECT_FALSE(scroll_->isScrolling());
}

TEST_F(ScrollViewTest, InsetsWidenTheRangeAndShrinkingContentPullsTheOffsetBack) {
  scroll_->setContentInset({64, 0, 34, 0});
  EXPECT_EQ(scroll_->minContentOffset().y, -64);
  EXPECT_EQ(scroll_->maxContentOffset().y, 2000 + 34 - 667);
  scroll_->setContentOffset({0, 1000});
  scroll_->setContentSize({375, 800});
  EXPECT_EQ(offset(), 800 + 34 - 667);
  scroll_->setContentSize({375, 100});
  EXPECT_EQ(offset(), -64);
}

TEST_F(ScrollViewTest, SidewaysDragIsLeftToTheContent) {
  drag({100, 300}, {250, 315}, 0.2);
  EXPECT_EQ(offset(), 0);
  EXPECT_EQ(scroll_->panGestureRecognizer().state(), kit::GestureState::possible);
}

TEST_F(ScrollViewTest, ContentThatFitsLeavesDragsToItsViews) {
  scroll_->setContentSize({375, 400});
  down({100, 130});
  advance(0.05);
  move({100, 170});
  EXPECT_TRUE(button_->isHighlighted());  // still the button's touch
  EXPECT_EQ(offset(), 0);
  advance(0.05);
  up({100, 135});
  EXPECT_EQ(taps_, 1);

  scroll_->setAlwaysBounceVertical(true);
  drag({100, 130}, {100, 230}, 0.1);
  EXPECT_EQ(taps_, 1);
  EXPECT_LT(offset(), 0);  // pulled down past the top, springing back
  advance(2);
  EXPECT_EQ(offset(), 0);
}

TEST_F(ScrollViewTest, ScrollHandlerSeesEveryOffsetChange) {
  int calls = 0;
  scroll_->setScrollHandler([&calls](kit::ScrollView&) { ++calls; });
  scroll_->setContentOffset({0, 10});
  scroll_->setContentOffset({0, 10});
  EXPECT_EQ(calls, 1);
}

}  // namespace
