/*
 * Tests ViewRenderer by drawing a 40 by 40 point root view into an image and reading single
 * pixels. Each case builds boxes of solid colour, changes one property, and checks pixels just
 * inside and just outside the edge that property should move. Covered are corners, clipping,
 * alpha, transforms, bounds, shadows, borders, animation, snapshots and backdrops. Numbers in the
 * comments are traced from the frames given to box.
 */
#include "kit/ui/ViewRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "kit/graphics/Color.h"
#include "kit/ui/Animation.h"
#include "kit/ui/View.h"
#include "tests/kit/graphics/Pixels.h"
#include "tests/kit/ui/UiFixture.h"

namespace {

using kit::Color;
using kit::Rect;
using kit::View;

constexpr kit::Size kCanvas{40, 40};
const Color kRed = Color::rgb(255, 0, 0);
const Color kBlue = Color::rgb(0, 0, 255);

class RendererTest : public ui_test::UiFixture {
 protected:
  // The root matches kCanvas, so each point maps to one pixel of the image.
  RendererTest() { root_->setFrame(Rect::make(0, 0, 40, 40)); }

  /// A filled view added to the root.
  std::shared_ptr<View> box(const Rect& frame, Color color, View* parent = nullptr) {
    auto view = kit::make<View>(frame);
    view->setBackgroundColor(color);
    (parent ? *parent : *root_).addSubview(view);
    return view;
  }
  // Renders the whole tree again on every call, so each read reflects the latest property change.
  std::uint32_t pixelAt(int x, int y) { return render(*root_, kCanvas).pixel(x, y); }

  std::shared_ptr<View> root_ = kit::make<View>();
};

TEST_F(RendererTest, FillsTheBackgroundInTheFrame) {
  box(Rect::make(10, 10, 10, 10), kRed);
  kit::Image image = render(*root_, kCanvas);
  EXPECT_EQ(image.pixel(15, 15), pixels::kRed);
  // Frames are half-open: a box at 10 with width 10 covers pixels 10 through 19, so 20 lies
  // outside.
  EXPECT_EQ(image.pixel(10, 10), pixels::kRed);
  EXPECT_EQ(image.pixel(9, 15), pixels::kClear);
  EXPECT_EQ(image.pixel(20, 15), pixels::kClear);
}

TEST_F(RendererTest, CornerRadiusRoundsTheBackgroundAndClipsChildren) {
  auto round = box(Rect::make(0, 0, 20, 20), kRed);
  round->layer().setCornerRadius(10);
  auto clipped = box(Rect::make(20, 0, 20, 20), Color::clear());
  clipped->layer().setCornerRadius(10);
  // The blue child fills the clipped view's whole frame, so only the corner pixels show whether
  // clipping applies.
  box(Rect::make(0, 0, 20, 20), kBlue, clipped.get());

  kit::Image image = render(*root_, kCanvas);
  EXPECT_EQ(image.pixel(0, 0), pixels::kClear);  // outside the rounded corner
  EXPECT_EQ(image.pixel(10, 10), pixels::kRed);
  EXPECT_EQ(image.pixel(20, 0), pixels::kBlue);  // not clipped yet

  clipped->setClipsToBounds(true);
  image = render(*root_, kCanvas);
  // With clipping on, the child is cut to the radius-10 rounding: the corner (20, 0) turns clear
  // while the middle (30, 10) stays blue.
  EXPECT_EQ(image.pixel(20, 0), pixels::kClear);
  EXPECT_EQ(image.pixel(30, 10), pixels::kBlue);
}

TEST_F(RendererTest, MaskedCornersRoundOnlyTheChosenCorners) {
  auto view = box(Rect::make(0, 0, 20, 20), kRed);
  view->layer().setCornerRadius(10);
  // Only the top-left corner rounds, so the top-right (19, 0) and bottom-left (0, 19) pixels stay
  // red.
  view->layer().setMaskedCorners(
      {.topLeft = true, .topRight = false, .bottomLeft = false, .bottomRight = false});
  kit::Image image = render(*root_, kCanvas);
  EXPECT_EQ(image.pixel(0, 0), pixels::kClear);
  EXPECT_EQ(image.pixel(19, 0), pixels::kRed);
  EXPECT_EQ(image.pixel(0, 19), pixels::kRed);
}

TEST_F(RendererTest, TranslucentViewFadesAsOnePiece) {
  auto card = box(Rect::make(0, 0, 20, 20), Color::clear());
  box(Rect::make(0, 0, 20, 20), kRed, card.get());
  box(Rect::make(0, 0, 20, 20), kBlue, card.get());
  // Alpha on the card applies after its children are drawn together, while alpha on the plain view
  // fades only its own fill.
  card->setAlpha(0.5);
  auto plain = box(Rect::make(20, 0, 20, 20), kRed);
  plain->setAlpha(0.5);

  kit::Image image = render(*root_, kCanvas);
  // Grouped: the blue child covers the red one before the fade, so no red shows.
  std::uint32_t overlap = image.pixel(10, 10);
  EXPECT_NEAR(pixels::alpha(overlap), 128, 2);
  EXPECT_NEAR(pixels::blue(overlap), 128, 2);
  EXPECT_EQ(pixels::red(overlap), 0);
  std::uint32_t faded = image.pixel(30, 10);
  EXPECT_NEAR(pixels::alpha(faded), 128, 2);
  EXPECT_NEAR(pixels::red(faded), 128, 2);
}

TEST_F(RendererTest, TransformMovesAndScalesAboutTheCentre) {
  auto moved = box(Rect::make(0, 0, 10, 10), kRed);
  // The 10-point box moves to span 20..30 across and 5..15 down, leaving its old place clear.
  moved->setTransform(kit::AffineTransform::translation(20, 5));
  auto scaled = box(Rect::make(10, 25, 10, 10), kBlue);  // centre (15, 30)
  // Scaling works about the centre (15, 30), not the origin, so the box grows by 5 on each side.
  scaled->setTransform(kit::AffineTransform::scale(2, 2));

  kit::Image image = render(*root_, kCanvas);
  EXPECT_EQ(image.pixel(5, 5), pixels::kClear);
  EXPECT_EQ(image.pixel(25, 10), pixels::kRed);
  EXPECT_EQ(image.pixel(6, 21), pixels::kBlue);  // the scaled box spans 5..25, 20..40
  EXPECT_EQ(image.pixel(24, 39), pixels::kBlue);
  // x 4 lies just left of the scaled span, which starts at 5.
  EXPECT_EQ(image.pixel(4, 30), pixels::kClear);
}

TEST_F(RendererTest, BoundsOriginScrollsTheSubviews) {
  auto scroller = box(Rect::make(0, 0, 40, 40), Color::clear());
  box(Rect::make(0, 20, 10, 10), kRed, scroller.get());
  // A bounds origin of y 15 shifts the subviews up by 15: the child at y 20..30 draws at 5..15, so
  // (5, 7) is red and (5, 22) clear.
  scroller->setBounds(Rect::make(0, 15, 40, 40));
  kit::Image image = render(*root_, kCanvas);
  EXPECT_EQ(image.pixel(5, 7), pixels::kRed);
  EXPECT_EQ(image.pixel(5, 22), pixels::kClear);
}

TEST_F(RendererTest, HiddenAndInvisibleViewsAreSkipped) {
  auto hidden = box(Rect::make(0, 0, 10, 10), kRed);
  hidden->setHidden(true);
  auto invisible = box(Rect::make(20, 0, 10, 10), kRed);
  // An alpha this small is treated as invisible and draws nothing.
  invisible->setAlpha(0.001);
  // The child of a hidden view is skipped as well, so (2, 2) stays clear.
  box(Rect::make(0, 0, 5, 5), kBlue, hidden.get());

  kit::Image image = render(*root_, kCanvas);
  EXPECT_EQ(image.pixel(2, 2), pixels::kClear);
  EXPECT_EQ(image.pixel(5, 5), pixels::kClear);
  EXPECT_EQ(image.pixel(25, 5), pixels::kClear);
}

TEST_F(RendererTest, ShadowDarkensBesideTheViewUnlessItClips) {
  auto card = box(Rect::make(10, 10, 20, 20), Color::whiteColor());
  card->layer().setShadowOpacity(0.8);
  card->layer().setShadowOffset({0, 4});
  card->layer().setShadowRadius(2);
  // The card ends at y 30; a 4-point offset with radius 2 puts shadow at y 32.
  EXPECT_GT(pixels::alpha(pixelAt(20, 32)), 60);
  EXPECT_EQ(pixels::alpha(pixelAt(20, 5)), 0);  // the offset pushes it down
  EXPECT_EQ(pixelAt(20, 20), 0xFFFFFFFFu);      // under the card, not over it

  card->setClipsToBounds(true);
  // Clipping removes the shadow, since it lies outside the card's bounds.
  EXPECT_EQ(pixels::alpha(pixelAt(20, 32)), 0);
}

TEST_F(RendererTest, BorderLiesInsideTheBounds) {
  auto card = box(Rect::make(10, 10, 20, 20), Color::whiteColor());
  card->layer().setBorderWidth(2);
  card->layer().setBorderColor(kBlue);
  kit::Image image = render(*root_, kCanvas);
  // A 2-point border covers pixels 10 and 11 inside the frame; 12 shows the white fill and 9 shows
  // nothing.
  EXPECT_EQ(image.pixel(10, 20), pixels::kBlue);
  EXPECT_EQ(image.pixel(11, 20), pixels::kBlue);
  EXPECT_EQ(image.pixel(12, 20), 0xFFFFFFFFu);
  EXPECT_EQ(image.pixel(9, 20), pixels::kClear);
}

TEST_F(RendererTest, DrawsPresentationValuesWhileAnimating) {
  auto view = box(Rect::make(0, 0, 10, 10), kRed);
  // The linear animation moves the centre from (5, 5) to (35, 5) over one second, and rendering
  // uses the value partway through.
  kit::animate(1, [&] { view->setCenter({35, 5}); }, {}, {.curve = kit::AnimationCurve::linear});
  advance(0.5);  // centre (20, 5): the box spans 15..25
  kit::Image image = render(*root_, kCanvas);
  EXPECT_EQ(image.pixel(3, 5), pixels::kClear);
  EXPECT_EQ(image.pixel(20, 5), pixels::kRed);
  EXPECT_EQ(image.pixel(34, 5), pixels::kClear);
}

TEST_F(RendererTest, SnapshotHoldsTheContentAtTheScale) {
  auto card = box(Rect::make(5, 5, 10, 20), kRed);
  box(Rect::make(0, 10, 10, 10), kBlue, card.get());
  card->setAlpha(0.5);  // a snapshot is of the content, not of its fade
  std::optional<kit::Image> image = kit::ViewRenderer::snapshot(*card, 2);
  ASSERT_TRUE(image);
  // The 10 by 20 point card at scale 2 gives 20 by 40 pixels; the blue child at y 10..20 points
  // lands on pixels 20..40, so (10, 35) is blue.
  EXPECT_EQ(image->widthPx(), 20);
  EXPECT_EQ(image->heightPx(), 40);
  EXPECT_EQ(image->pixel(10, 5), pixels::kRed);
  EXPECT_EQ(image->pixel(10, 35), pixels::kBlue);
  // A view made with no frame has nothing to draw, so no image comes back.
  EXPECT_FALSE(kit::ViewRenderer::snapshot(*kit::make<View>(), 2));
}

/// A blur view stand-in: reads what lies below from the target surface.
class BackdropProbe : public View {
 public:
  using View::View;
  bool drawsBackdrop() const override { return true; }
  // Paints green over the whole bounds and counts calls, so the test can see both the drawing
  // order and how often it runs.
  void drawBackdrop(kit::Canvas& canvas, const Rect& bounds) override {
    ++calls;
    canvas.fillRect(bounds, Color::rgb(0, 255, 0));
  }
  int calls = 0;
};

TEST_F(RendererTest, BackdropIsPaintedBeforeTheContentAndFadesWithTheView) {
  auto probe = kit::make<BackdropProbe>(Rect::make(0, 0, 20, 20));
  root_->addSubview(probe);
  box(Rect::make(0, 0, 10, 10), kRed, probe.get());
  kit::Image image = render(*root_, kCanvas);
  // The backdrop is drawn once per render and lies under the red child, which covers it at (5, 5)
  // while green shows at (15, 15).
  EXPECT_EQ(probe->calls, 1);
  EXPECT_EQ(image.pixel(5, 5), pixels::kRed);
  EXPECT_EQ(image.pixel(15, 15), pixels::kGreen);

  probe->setAlpha(0.5);
  image = render(*root_, kCanvas);
  // The backdrop fades with the view's alpha like the rest of its content.
  EXPECT_NEAR(pixels::alpha(image.pixel(15, 15)), 128, 2);
}

}  // namespace
