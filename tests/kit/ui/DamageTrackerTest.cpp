// What the damage tracker says must be drawn again: the old and new places of what moved,
// the area of what faded, nothing for hidden views, limits from transforms and clipping
// ancestors, nested animations, views removed mid-animation, and when a blur view may keep
// its backdrop.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kit/ui/Animation.h"
#include "kit/ui/DamageTracker.h"
#include "kit/ui/Label.h"
#include "kit/ui/VisualEffectView.h"
#include "tests/kit/ui/UiFixture.h"

namespace {

using kit::PixelRect;
using kit::Rect;

/// A 400 x 400 point screen at one pixel per point, with a root view filling it.
class DamageTrackerTest : public ui_test::UiFixture {
 protected:
  // One update at scale 1 runs before the test, so the fixture's views count as drawn and each
  // test measures only its own changes.
  DamageTrackerTest() { tracker_.update(*root_, 1, kScreen); }

  /// The damage since the last call.
  kit::DamageRegion damage() { return tracker_.update(*root_, 1, kScreen); }

  /// A plain coloured view added to `parent`.
  static std::shared_ptr<kit::View> box(kit::View& parent, Rect frame) {
    auto view = kit::make<kit::View>(frame);
    view->setBackgroundColor(kit::Color::white(1.0));
    parent.addSubview(view);
    return view;
  }

  /// A new, empty root, and a tracker that has seen no frame (for each case of a table).
  void startOver() {
    // A fresh root and a forgotten tracker, so each table case starts from a first frame and
    // carries nothing over from the case before.
    root_ = kit::make<kit::View>(Rect::make(0, 0, 400, 400));
    tracker_.forget();
  }

  /// True when the damage covers every pixel of `points` (a rectangle on this screen).
  static bool covers(const kit::DamageRegion& region, Rect points) {
    // One rectangle of the region must hold the whole area; damage split over rectangles that only
    // together cover it fails this check.
    PixelRect wanted = PixelRect::covering(points, 1);
    for (const auto& rect : region.rects()) {
      if (rect.contains(wanted)) return true;
    }
    return false;
  }
  static bool touches(const kit::DamageRegion& region, Rect points) {
    return region.intersects(PixelRect::covering(points, 1));
  }

  static constexpr PixelRect kScreen{0, 0, 400, 400};
  std::shared_ptr<kit::View> root_ = kit::make<kit::View>(Rect::make(0, 0, 400, 400));
  kit::DamageTracker tracker_;
};

TEST_F(DamageTrackerTest, AnUnchangedTreeDamagesNothingAndANewViewItsOwnArea) {
  EXPECT_TRUE(damage().isEmpty());
  box(*root_, Rect::make(10, 10, 20, 20));
  // This update holds the new box and nothing far from it. The next one is empty, because each
  // call reports only what changed since the call before.
  auto region = damage();
  EXPECT_TRUE(covers(region, Rect::make(10, 10, 20, 20)));
  EXPECT_FALSE(touches(region, Rect::make(40, 40, 300, 300)));
  EXPECT_TRUE(damage().isEmpty());
}

TEST_F(DamageTrackerTest, AMovingViewDamagesItsOldAndItsNewPlace) {
  auto view = box(*root_, Rect::make(10, 10, 20, 20));
  damage();
  kit::animate(1, [&] { view->setFrame(Rect::make(300, 300, 20, 20)); });
  auto atStart = damage();  // the model moved, the picture has not yet
  EXPECT_TRUE(atStart.isEmpty());

  advance(1.0);
  auto region = damage();
  // advance(1.0) takes the animation from start to end in one step, so this single update holds
  // both the old and the new place.
  EXPECT_TRUE(covers(region, Rect::make(300, 300, 20, 20)));
  EXPECT_TRUE(touches(region, Rect::make(10, 10, 20, 20)));
  EXPECT_FALSE(touches(region, Rect::make(150, 150, 20, 20)));  // nothing in between
}

TEST_F(DamageTrackerTest, AFadeDamagesTheViewsAreaOnEveryFrame) {
  auto view = box(*root_, Rect::make(100, 100, 50, 30));
  damage();
  kit::animate(1, [&] { view->setAlpha(0); });
  // Each step changes the drawn alpha, so each update damages the view's own area and nothing
  // beside it.
  for (double step : {0.25, 0.25, 0.25}) {
    advance(step);
    auto region = damage();
    EXPECT_TRUE(covers(region, Rect::make(100, 100, 50, 30)));
    EXPECT_FALSE(touches(region, Rect::make(0, 0, 90, 90)));
  }
  // The fourth step ends the fade. The view, now drawn at zero alpha, is damaged once more, and
  // after that no update has anything left.
  advance(0.25);
  EXPECT_TRUE(covers(damage(), Rect::make(100, 100, 50, 30)));  // faded out: gone
  EXPECT_TRUE(damage().isEmpty());
}

TEST_F(DamageTrackerTest, ChangesInsideHiddenViewsDamageNothing) {
  auto hidden = box(*root_, Rect::make(10, 10, 100, 100));
  auto child = box(*hidden, Rect::make(5, 5, 10, 10));
  hidden->setHidden(true);
  damage();
  // The child's colour and frame and the hidden view's colour all change while it is hidden; none
  // of it is drawn, so none of it counts.
  child->setBackgroundColor(kit::Color::black());
  child->setFrame(Rect::make(50, 50, 10, 10));
  hidden->setBackgroundColor(kit::Color::black());
  EXPECT_TRUE(damage().isEmpty());
  hidden->setHidden(false);  // showing it damages where it now is
  EXPECT_TRUE(covers(damage(), Rect::make(10, 10, 100, 100)));
}

TEST_F(DamageTrackerTest, TransformsAndClippingAncestorsLimitTheDamage) {
  struct Case {
    const char* name;
    std::function<void(kit::View& parent)> arrange;
    Rect damaged;    // must be covered
    Rect untouched;  // must stay out
  };
  // The parent is arranged before the baseline update, so only the child's colour change is
  // measured; the child fills the parent at (100, 100), 200 points square. Scaling by half about
  // the centre (200, 200) leaves 150 to 250, and the translation by 100 moves the frame to 200 to
  // 400 across.
  const Case cases[] = {
      {"scaled to half about its centre",
       [](kit::View& parent) { parent.setTransform(kit::AffineTransform::scale(0.5, 0.5)); },
       Rect::make(150, 150, 100, 100), Rect::make(100, 100, 40, 40)},
      {"moved by a translation",
       [](kit::View& parent) { parent.setTransform(kit::AffineTransform::translation(100, 0)); },
       Rect::make(200, 100, 200, 200), Rect::make(100, 100, 90, 200)},
      {"clipping a child that sticks out",
       [](kit::View& parent) {
         // The child spans -100 to 300 in the parent, which is 0 to 400 in root points. The parent
         // clips it to 100 to 300, so the corner from 0 to 90 must stay clean.
         parent.setClipsToBounds(true);
         parent.subviews()[0]->setFrame(Rect::make(-100, -100, 400, 400));
       },
       Rect::make(100, 100, 200, 200), Rect::make(0, 0, 90, 90)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    auto parent = box(*root_, Rect::make(100, 100, 200, 200));
    auto child = box(*parent, Rect::make(0, 0, 200, 200));
    c.arrange(*parent);
    damage();
    child->setBackgroundColor(kit::Color::black());
    auto region = damage();
    EXPECT_TRUE(covers(region, c.damaged));
    EXPECT_FALSE(touches(region, c.untouched));
  }
}

TEST_F(DamageTrackerTest, NestedAnimationsDamageWhereEachLevelIsDrawn) {
  auto parent = box(*root_, Rect::make(0, 0, 100, 100));
  auto child = box(*parent, Rect::make(10, 10, 20, 20));
  auto still = box(*root_, Rect::make(300, 0, 50, 50));
  damage();
  kit::animate(1, [&] {
    parent->setFrame(Rect::make(200, 200, 100, 100));
    kit::animate(0.5, [&] { child->setAlpha(0.5); });
  });
  // Half of the outer second has passed: the parent is drawn partway along, and its old place at
  // the origin must still be damaged.
  advance(0.5);
  auto region = damage();
  // Read from the view as where the parent is drawn now. It is in root points because the parent
  // is a direct subview of the root.
  Rect parentNow = parent->presentationFrame();
  EXPECT_TRUE(covers(region, parentNow));
  EXPECT_TRUE(touches(region, Rect::make(0, 0, 20, 20)));  // where it was
  EXPECT_FALSE(touches(region, still->frame()));
  advance(0.5);
  EXPECT_TRUE(covers(damage(), Rect::make(200, 200, 100, 100)));
  EXPECT_TRUE(damage().isEmpty());
}

TEST_F(DamageTrackerTest, AViewRemovedMidAnimationDamagesWhereItWasLastDrawn) {
  auto view = box(*root_, Rect::make(0, 0, 40, 40));
  damage();
  kit::animate(1, [&] { view->setFrame(Rect::make(200, 0, 40, 40)); });
  advance(0.5);
  damage();
  // Where the view is drawn halfway through, taken before removal, since that place must be
  // cleared once the view is gone.
  Rect drawn = view->presentationFrame();
  view->removeFromSuperview();
  auto region = damage();
  EXPECT_TRUE(covers(region, drawn));
  EXPECT_FALSE(touches(region, Rect::make(300, 100, 50, 50)));
  // The rest of the animation passes with the view out of the tree, so it damages nothing.
  advance(1);
  EXPECT_TRUE(damage().isEmpty());
}

TEST_F(DamageTrackerTest, ReorderingDamagesTheMovedViewAndShadowsReachPastTheBounds) {
  auto lower = box(*root_, Rect::make(0, 0, 100, 100));
  auto upper = box(*root_, Rect::make(50, 50, 100, 100));
  upper->layer().setShadowOpacity(0.5);
  upper->layer().setShadowRadius(10);
  damage();
  // Raising lower changes the order where the two boxes overlap; the damage covers lower's whole
  // frame.
  root_->bringSubviewToFront(*lower);
  EXPECT_TRUE(covers(damage(), Rect::make(0, 0, 100, 100)));
  upper->setBackgroundColor(kit::Color::black());
  // A shadow radius of 10 widens upper's damage from (50, 50) 100 square to (40, 40) 120 square.
  EXPECT_TRUE(covers(damage(), Rect::make(40, 40, 120, 120)));  // the shadow's blur
}

TEST_F(DamageTrackerTest, ABlurViewKeepsItsBackdropUnlessSomethingBelowItChanged) {
  auto below = box(*root_, Rect::make(0, 0, 400, 100));
  auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
  blur->setFrame(Rect::make(0, 200, 400, 200));
  root_->addSubview(blur);
  auto above = box(blur->contentView(), Rect::make(10, 10, 20, 20));
  auto first = damage();
  EXPECT_EQ(blur->backdropState(), kit::View::BackdropState::redrawn);

  // A change to the blur's own content is drawn on top of the backdrop. The backdrop is kept, and
  // the damage stays at the content's box.
  above->setBackgroundColor(kit::Color::black());
  auto region = damage();
  EXPECT_EQ(blur->backdropState(), kit::View::BackdropState::unchanged);
  EXPECT_FALSE(touches(region, Rect::make(100, 300, 50, 50)));

  // Moving below to y 150 to 250 puts its lower half under the blur's top edge at 200, so the blur
  // reads its whole area again.
  below->setFrame(Rect::make(0, 150, 400, 100));  // now under the blur's edge
  region = damage();
  EXPECT_EQ(blur->backdropState(), kit::View::BackdropState::redrawn);
  EXPECT_TRUE(covers(region, Rect::make(0, 200, 400, 200)));  // read again, all of it
}

// A blur view reads the target: what was drawn before it, except inside a translucent
// ancestor's group, which reaches the target only after its subtree.
TEST_F(DamageTrackerTest, ABlurViewRereadsOnlyWhenWhatLiesUnderItInTheTargetChanged) {
  struct Case {
    const char* name;
    std::function<void(kit::View& card, kit::View& above, kit::View& below)> change;
    kit::View::BackdropState expected;
  };
  using State = kit::View::BackdropState;
  const Case cases[] = {
      {"the translucent card holding it fades",
       [](kit::View& card, kit::View&, kit::View&) { card.setAlpha(0.3); }, State::unchanged},
      {"a view drawn before it inside the card's group changes",
       [](kit::View& card, kit::View&, kit::View&) {
         card.subviews()[0]->setBackgroundColor(kit::Color::black());
       },
       State::unchanged},
      {"the card fades while it casts a shadow on the frame",
       [](kit::View& card, kit::View&, kit::View&) {
         card.layer().setShadowOpacity(0.5);
         card.setAlpha(0.3);
       },
       State::redrawn},
      {"the card becomes opaque: its paint is in the frame under the blur",
       [](kit::View& card, kit::View&, kit::View&) { card.setAlpha(1); }, State::redrawn},
      {"a view drawn above it goes away",
       [](kit::View&, kit::View& above, kit::View&) { above.removeFromSuperview(); },
       State::unchanged},
      {"a view drawn above it fades out",
       [](kit::View&, kit::View& above, kit::View&) { above.setAlpha(0); }, State::unchanged},
      {"a view under it goes away",
       [](kit::View&, kit::View&, kit::View& below) { below.removeFromSuperview(); },
       State::redrawn},
      {"a view under it is brought above it",
       [](kit::View&, kit::View&, kit::View& below) {
         // Once brought to the front, below no longer lies under the blur, yet the backdrop is
         // still read again because what the blur had read has changed.
         below.superview()->bringSubviewToFront(below);
       },
       State::redrawn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOver();
    // below is added first, so it lies under the card and the blur, and above is added last, so it
    // is drawn after them. inCard fills the card's top half and is drawn before the blur within
    // the card.
    auto below = box(*root_, Rect::make(0, 150, 400, 100));
    auto card = box(*root_, Rect::make(50, 50, 300, 300));
    card->setBackgroundColor(kit::Color::white(1.0, 0.5));
    card->setAlpha(0.6);
    auto inCard = box(*card, Rect::make(0, 0, 300, 150));
    auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
    blur->setFrame(Rect::make(50, 50, 200, 200));
    card->addSubview(blur);
    auto above = box(*root_, Rect::make(100, 100, 100, 100));
    // The first update settles the new tree. The second must be empty with the backdrop unchanged,
    // so the case's change is the only thing measured.
    damage();
    EXPECT_TRUE(damage().isEmpty());
    EXPECT_EQ(blur->backdropState(), State::unchanged);
    c.change(*card, *above, *below);
    damage();
    EXPECT_EQ(blur->backdropState(), c.expected);
  }
}

TEST_F(DamageTrackerTest, ABlurViewUnderAFadingLabelKeepsItsBackdropOverMoreFrames) {
  // The window's case: a full-screen blur, and a hint over it fading out and going.
  auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
  blur->setFrame(Rect::make(0, 0, 400, 400));
  root_->addSubview(blur);
  auto hint = kit::make<kit::Label>("Tap twice to end");
  hint->setFrame(Rect::make(100, 180, 200, 40));
  root_->addSubview(hint);
  damage();
  kit::animate(0.5, [&] { hint->setAlpha(0); });
  // Four steps of 0.15 reach 0.6, past the 0.5-second fade, so the last step sees the label fully
  // faded.
  for (int frame = 0; frame < 4; ++frame) {
    advance(0.15);
    auto region = damage();
    EXPECT_EQ(blur->backdropState(), kit::View::BackdropState::unchanged) << "frame " << frame;
    // The label is drawn after the blur, so its fade damages its own box without touching the
    // backdrop, and the top 150 points stay clean.
    EXPECT_TRUE(touches(region, hint->frame()));
    EXPECT_FALSE(touches(region, Rect::make(0, 0, 400, 150)));
  }
}

TEST_F(DamageTrackerTest, APlainContainerHasNoPixelsOfItsOwnOnlyItsSubviewsHave) {
  // A wide row of actions under a blur disc: the row's box reaches under the disc's read
  // area, its one glyph does not.
  auto row = kit::make<kit::View>(Rect::make(0, 300, 400, 60));
  root_->addSubview(row);
  auto glyph = box(*row, Rect::make(300, 20, 20, 20));
  auto disc = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::light);
  disc->setFrame(Rect::make(20, 200, 80, 80));
  root_->addSubview(disc);
  damage();

  // The row has no background, so fading it fades only the glyph.
  kit::animate(1, [&] { row->setAlpha(0); });
  advance(0.5);
  auto region = damage();
  EXPECT_EQ(disc->backdropState(), kit::View::BackdropState::unchanged);
  EXPECT_TRUE(covers(region, Rect::make(300, 320, 20, 20))) << "the glyph fades";
  EXPECT_FALSE(touches(region, Rect::make(0, 300, 250, 60))) << "the row's empty part";
  advance(0.5);
  EXPECT_TRUE(touches(damage(), Rect::make(300, 320, 20, 20))) << "the glyph went";

  // A new place in the order is the glyph's too.
  row->setAlpha(1);
  damage();
  root_->bringSubviewToFront(*row);
  EXPECT_TRUE(covers(damage(), Rect::make(300, 320, 20, 20)));

  // With a background it paints, and is read.
  root_->sendSubviewToBack(*row);
  damage();
  row->setBackgroundColor(kit::Color::white(1.0, 0.2));
  region = damage();
  EXPECT_TRUE(covers(region, Rect::make(0, 300, 400, 60)));
  // Once the row paints a background, its box counts, so the disc reads its backdrop again.
  EXPECT_EQ(disc->backdropState(), kit::View::BackdropState::redrawn);
}

TEST_F(DamageTrackerTest, DamageOverHalfTheScreenRedrawsAllOfIt) {
  auto view = box(*root_, Rect::make(0, 0, 400, 150));
  damage();
  // The colour change damages the 400 x 150 box, which is 60,000 of 160,000 pixels and so under
  // half.
  view->setBackgroundColor(kit::Color::black());
  EXPECT_FALSE(damage().coversWholeScreen());
  // Growing to 400 x 250 damages the old and new frames, which together cover 100,000 pixels. That
  // is over half, so the region becomes the whole screen.
  view->setFrame(Rect::make(0, 0, 400, 250));
  EXPECT_TRUE(damage().coversWholeScreen());
}

}  // namespace
