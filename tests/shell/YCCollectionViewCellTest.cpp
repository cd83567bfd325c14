/*
 * Drives finger touches on the home screen's call-style tile to check its press feedback. The card
 * shrinks while pressed and returns to full size, and only after a delay is the QBThemesCVC editor
 * pushed. Sliding off the card cancels the press, and gestures can be switched off and on again.
 * Scale is read from the `a` component of the card's transforms.
 */
#include <gtest/gtest.h>

#include "shell/YCCollectionViewCell.h"
#include "tests/shell/HomeFixture.h"

namespace {

/// Press feedback, on the call style tile of the home screen with its editor present.
class TilePressTest : public HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    provide("QBThemesCVC");
    launch();
    // The card is the tile's container view. A null lock fails setup before any test touches it.
    card_ = tile(kTile).containerView.lock();
    ASSERT_NE(card_, nullptr);
  }

  std::size_t screensOnStack() { return homeNavigation().viewControllers().size(); }
  /// How large the card is drawn now (1 = full size).
  double drawnScale() const { return card_->presentationTransform().a; }
  // The model scale is where the card's animation ends. Tests check it beside the drawn scale so a
  // card drawn at full size is not left set to the pressed size.
  double modelScale() const { return card_->transform().a; }

  static constexpr int kTile = 3;
  std::shared_ptr<kit::View> card_;
};

TEST_F(TilePressTest, QuickTapShrinksAndReturnsThenOpensTheEditorAfterTheDelay) {
  const auto at = centreOf(*card_);
  down(at);
  advance(0.05);
  up(at);
  advance(0.02);
  EXPECT_EQ(screensOnStack(), 1u) << "opened before the delay";
  EXPECT_LT(drawnScale(), 1.0);
  // At 0.07 s the card is partway through its shrink: below 1 but not past 1 - scale. The 1e-9
  // allows for rounding.
  EXPECT_GT(drawnScale(), 1.0 - YCCollectionViewCell::scale - 1e-9);
  advance(0.02);
  EXPECT_EQ(screensOnStack(), 2u);
  EXPECT_EQ(homeNavigation().topViewController()->className(), "StandIn QBThemesCVC");
  advance(2 * YCCollectionViewCell::animationsDuration);
  EXPECT_DOUBLE_EQ(drawnScale(), 1.0);
  EXPECT_DOUBLE_EQ(modelScale(), 1.0) << "the card must not snap back to the pressed size";
}

TEST_F(TilePressTest, HoldingShrinksTheCardAndReleasingOpensTheEditorOnce) {
  const auto at = centreOf(*card_);
  down(at);
  advance(YCCollectionViewCell::kMinimumPressDuration + YCCollectionViewCell::animationsDuration);
  EXPECT_DOUBLE_EQ(drawnScale(), 1.0 - YCCollectionViewCell::scale);
  up(at);
  advance(1);
  // The press and the tap under it are one gesture: the editor is pushed once.
  EXPECT_EQ(screensOnStack(), 2u);
  EXPECT_DOUBLE_EQ(drawnScale(), 1.0);
}

TEST_F(TilePressTest, SlidingOffTheCardCancelsThePressAndRestoresTheCard) {
  const auto at = centreOf(*card_);
  down(at);
  advance(0.2);
  EXPECT_LT(drawnScale(), 1.0);
  const kit::Point outside{at.x, at.y + card_->bounds().height()};
  // Ten steps of 0.02 s carry the finger one card height down, so the gesture sees a slide off the
  // card rather than a jump.
  for (int step = 1; step <= 10; ++step) {
    advance(0.02);
    move({at.x, at.y + (outside.y - at.y) * step / 10});
  }
  up(outside);
  advance(1);
  EXPECT_EQ(screensOnStack(), 1u);
  EXPECT_DOUBLE_EQ(drawnScale(), 1.0);
  EXPECT_DOUBLE_EQ(modelScale(), 1.0);

  // The card still answers the next tap.
  down(at);
  up(at);
  advance(1);
  EXPECT_EQ(screensOnStack(), 2u);
}

TEST_F(TilePressTest, GesturesCanBeSwitchedOff) {
  auto& cell = tile(kTile);
  cell.setupGestures(false);
  EXPECT_TRUE(card_->gestureRecognizers().empty());
  // Enabling twice still leaves two recognizers, so setupGestures(true) does not stack duplicates.
  cell.setupGestures(true);
  cell.setupGestures(true);
  EXPECT_EQ(card_->gestureRecognizers().size(), 2u);
}

}  // namespace
