// Kept pictures of translucent subtrees (LayerCache.h): every frame the window draws with
// them has the pixels of the same frame drawn whole without them, while a subtree fades,
// moves by whole pixels, changes its content mid-fade or shows a picture that changes
// every frame (which is never kept).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Label.h"
#include "kit/ui/VideoLayerView.h"
#include "kit/ui/VisualEffectView.h"
#include "tests/kit/ui/WindowFixture.h"
#include "tests/support/PinnedWallClock.h"
#include "tests/support/PixelDifference.h"

namespace {

using kit::Color;
using kit::Rect;

constexpr double kFrame = 1.0 / 60;

class LayerCacheTest : public ui_test::WindowFixture {
 protected:
  test_support::PinnedWallClock wallClock_;  // first: before the window draws
  LayerCacheTest() {
    auto content = kit::make<kit::View>();
    content->setBackgroundColor(Color::rgb(30, 60, 120));
    window_->setContentView(content);
    // Stripes under the card, for its blur disc to read.
    for (int i = 0; i < 8; ++i) {
      auto stripe = kit::make<kit::View>(Rect::make(0, 40.0 * i, 375, 20));
      stripe->setBackgroundColor(Color::rgb(200, 40 * i, 90));
      content->addSubview(stripe);
    }
    card_ = kit::make<kit::View>(Rect::make(40, 100, 240, 160));
    card_->setBackgroundColor(Color::white(1.0, 0.3));
    card_->layer().setCornerRadius(18);
    card_->layer().setShadowOpacity(0.5);
    card_->layer().setShadowRadius(8);
    label_ = kit::make<kit::Label>("Caller 01:07 📞");
    label_->setFrame(Rect::make(12, 14, 216, 40));
    label_->setTextColor(Color::whiteColor());
    card_->addSubview(label_);
    auto disc = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::light);
    disc->setFrame(Rect::make(20, 70, 70, 70));
    disc->layer().setCornerRadius(35);
    disc->setClipsToBounds(true);
    disc->setAlpha(0.5);
    card_->addSubview(disc);
    auto ring = kit::make<kit::View>(Rect::make(120, 70, 70, 70));
    ring->layer().setCornerRadius(35);
    ring->layer().setBorderWidth(2.5);
    ring->layer().setBorderColor(Color::systemRed());
    card_->addSubview(ring);
    content->addSubview(card_);
  }

  /// Draws `frames` frames; each must match the same frame drawn whole without caches.
  void play(int frames, const std::string& phase) {
    for (int i = 0; i < frames; ++i) {
      advance(kFrame);
      window_->renderIfNeeded(canvas_);
      ASSERT_EQ(test_support::difference(canvas_.snapshot(), window_->snapshot(2)), "")
          << phase << ", frame " << i;
    }
  }

  /// Takes the blur disc out of the card: a subtree without one is kept from bands too.
  void removeDisc() { card_->subviews()[1]->removeFromSuperview(); }

  std::shared_ptr<kit::View> card_;
  std::shared_ptr<kit::Label> label_;
  kit::Canvas canvas_{{375, 667}, 2};
};

TEST_F(LayerCacheTest, AFadingSubtreeIsCompositedFromItsPictureWithTheSamePixels) {
  // Over most of the screen, so that frames are drawn whole.
  removeDisc();
  card_->setFrame(Rect::make(10, 40, 355, 560));
  play(2, "first frames");
  kit::animate(0.5, [&] { card_->setAlpha(0.2); });
  play(30, "fading");
  EXPECT_TRUE(window_->layerCache().holdsPicture(*card_));
  EXPECT_GT(window_->layerCache().reuseCount(), 20u);
}

// The card casts a shadow onto the frame under its blur disc, so its fade changes what
// the disc reads: the disc reads anew and the card is not kept.
TEST_F(LayerCacheTest, ASubtreeWithABlurWhoseBackdropMayChangeIsNotKept) {
  kit::animate(0.5, [&] { card_->setAlpha(0.2); });
  play(30, "fading");
  EXPECT_FALSE(window_->layerCache().holdsPicture(*card_));
  removeDisc();
  kit::animate(0.5, [&] { card_->setAlpha(0.8); });
  play(30, "fading without the blur");
  EXPECT_TRUE(window_->layerCache().holdsPicture(*card_));
}

// Without a shadow, the card's fade lies in its group, not under its disc: the disc keeps
// its picture and the card is kept, until something under the disc changes.
TEST_F(LayerCacheTest, AFadingSubtreeWithABlurIsKeptWhileNothingUnderItChanges) {
  card_->layer().setShadowOpacity(0);
  card_->setFrame(Rect::make(10, 40, 355, 560));  // over most of the screen: whole frames
  play(2, "first frames");
  kit::animate(0.5, [&] { card_->setAlpha(0.2); });
  play(15, "fading");
  EXPECT_TRUE(window_->layerCache().holdsPicture(*card_));
  const auto reuses = window_->layerCache().reuseCount();
  play(5, "fading on");
  EXPECT_GE(window_->layerCache().reuseCount(), reuses + 5);
  window_->rootView().subviews()[0]->subviews()[3]->setBackgroundColor(Color::systemGreen());
  play(1, "a stripe under the disc changed");
  EXPECT_FALSE(window_->layerCache().holdsPicture(*card_));
  play(12, "fading to the end");
}

TEST_F(LayerCacheTest, AContentChangeMidFadeIsDrawnAndKeptAnew) {
  removeDisc();
  card_->setAlpha(0.6);
  play(3, "translucent");
  kit::animate(0.5, [&] { card_->setAlpha(0.2); });
  play(10, "fading");
  EXPECT_TRUE(window_->layerCache().holdsPicture(*card_));
  label_->setText("Caller 01:08 📞");
  play(1, "the text changed");
  EXPECT_FALSE(window_->layerCache().holdsPicture(*card_)) << "the old picture is kept";
  play(10, "fading on");
  EXPECT_TRUE(window_->layerCache().holdsPicture(*card_));
}

TEST_F(LayerCacheTest, ASubtreeMovingByWholePixelsKeepsItsPictureAndItsPixels) {
  // Without the blur disc, whose backdrop would move with it.
  removeDisc();
  card_->setAlpha(0.7);
  play(3, "translucent");
  const auto reuses = window_->layerCache().reuseCount();
  for (int step = 0; step < 12; ++step) {
    card_->setCenter({card_->center().x + 3.5, card_->center().y + 2});  // 7 and 4 pixels
    play(1, "moved " + std::to_string(step));
  }
  EXPECT_GE(window_->layerCache().reuseCount(), reuses + 10);
  card_->setCenter({card_->center().x + 0.25, card_->center().y});  // half a pixel
  play(2, "moved by half a pixel");
}

TEST_F(LayerCacheTest, ASubtreeShowingAPictureThatChangesEveryFrameIsNeverKept) {
  auto video = kit::make<kit::VideoLayerView>(Rect::make(100, 20, 120, 40));
  card_->addSubview(video);
  card_->setAlpha(0.6);
  for (int frame = 0; frame < 12; ++frame) {
    video->showVideoFrame(kit::Image::filled(4, 4, 0xFF000000u | (20u * frame) << 16));
    play(1, "video frame " + std::to_string(frame));
    EXPECT_FALSE(window_->layerCache().holdsPicture(*card_));
  }
}

}  // namespace
