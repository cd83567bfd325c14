/*
 * Tests kit::Canvas by drawing in points and reading back the pixels of snapshots, with the
 * constants and helpers from the test Pixels header. The canvas surface is its size times its
 * scale, and transforms, clips and groups live on one stack that save/restore and
 * beginGroup/endGroup must pair on. The tests cover copying out images, corner rounding, group
 * opacity, refused unmatched calls, pixel-covering clips, transforms including singular ones,
 * strokes, ellipses and clear. They also check blurred shadows that share a mask cache across
 * colours, and drawing through a context borrowed from another canvas.
 */
#include "kit/graphics/Canvas.h"

#include <gtest/gtest.h>

#include <numbers>
#include <utility>

#include "kit/foundation/Console.h"
#include "kit/graphics/ShadowMaskCache.h"
#include "tests/kit/graphics/Pixels.h"

namespace {

using kit::Canvas;
using kit::Color;
using kit::CornerMask;
using kit::Rect;
using kit::Size;
using namespace pixels;

// 20 x 10 points at scale 3 gives 60 x 30 pixels, so the rectangle starting at x = 10 points
// begins at pixel 30 and pixel 29 stays clear.
TEST(CanvasTest, SurfaceIsSizeTimesScaleAndCallersDrawInPoints) {
  Canvas canvas({20, 10}, 3);
  canvas.fillRect(Rect::make(10, 0, 10, 10), Color::rgb(255, 0, 0));
  auto image = canvas.snapshot();
  EXPECT_EQ(image.widthPx(), 60);
  EXPECT_EQ(image.heightPx(), 30);
  EXPECT_EQ(image.scale(), 3);
  EXPECT_EQ(image.pixel(29, 15), kClear);
  EXPECT_EQ(image.pixel(30, 15), kRed);
  EXPECT_EQ(image.pixel(59, 29), kRed);
}

// The snapshot taken before clear() must stay clear, so it cannot share pixels with the canvas.
TEST(CanvasTest, SnapshotIsACopyThatLaterDrawingLeavesAlone) {
  Canvas canvas({4, 4}, 1);
  auto before = canvas.snapshot();
  canvas.clear(Color::rgb(0, 0, 255));
  EXPECT_EQ(before.pixel(1, 1), kClear);
  EXPECT_EQ(canvas.snapshot().pixel(1, 1), kBlue);
}

TEST(CanvasTest, TakenImageHoldsWhatWasDrawnAndOutlivesTheCanvas) {
  // An empty image, only there to be overwritten by takeImage().
  kit::Image taken = kit::Image::filled(0, 0, 0);
  {
    Canvas canvas({4, 4}, 2);
    // Two points at scale 2 cover pixels 0 to 3, so pixel 6 stays clear.
    canvas.fillRect(Rect::make(0, 0, 2, 4), Color::rgb(255, 0, 0));
    taken = std::move(canvas).takeImage();
  }
  EXPECT_EQ(taken.widthPx(), 8);
  EXPECT_EQ(taken.scale(), 2);
  EXPECT_EQ(taken.pixel(1, 1), kRed);
  EXPECT_EQ(taken.pixel(6, 1), kClear);
}

// The group is still open when the image is taken, so the blue fill is missing from it.
TEST(CanvasTest, TakingWhileASaveIsOpenCopiesSoClosingItCannotChangeTheImage) {
  kit::Image taken = kit::Image::filled(0, 0, 0);
  {
    Canvas canvas({4, 4}, 1);
    canvas.beginGroup();
    canvas.fillRect(Rect::make(0, 0, 4, 4), Color::rgb(0, 0, 255));
    taken = std::move(canvas).takeImage();
  }  // the canvas composites the open group as it goes
  EXPECT_EQ(taken.pixel(1, 1), kClear);
}

// corners marks which corners are rounded; the "all" case shows that a default CornerMask rounds
// all four.
struct CornerCase {
  const char* name;
  CornerMask corners;
};

// Which of the four corner pixels stay empty when a 20-point square is rounded with radius 8.
TEST(CanvasTest, RoundedRectsRoundOnlyTheChosenCorners) {
  // At scale 2 the square is 40 px and the radius 16 px, so each rounded corner leaves pixels 0
  // and 39 outside its arc.
  const CornerCase cases[] = {
      {"all", {}},
      {"none", {false, false, false, false}},
      {"top", {true, true, false, false}},
      {"top left", {true, false, false, false}},
      {"bottom right", {false, false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas clipped({20, 20}, 2);
    clipped.clipRoundedRect(Rect::make(0, 0, 20, 20), 8, c.corners);
    clipped.fillRect(Rect::make(0, 0, 20, 20), Color::rgb(255, 0, 0));
    Canvas filled({20, 20}, 2);
    filled.fillRoundedRect(Rect::make(0, 0, 20, 20), 8, Color::rgb(255, 0, 0), c.corners);
    // Clipping to the rounded shape and filling it must leave the same pixels.
    for (const auto& image : {clipped.snapshot(), filled.snapshot()}) {
      EXPECT_EQ(image.pixel(0, 0), c.corners.topLeft ? kClear : kRed);
      EXPECT_EQ(image.pixel(39, 0), c.corners.topRight ? kClear : kRed);
      EXPECT_EQ(image.pixel(0, 39), c.corners.bottomLeft ? kClear : kRed);
      EXPECT_EQ(image.pixel(39, 39), c.corners.bottomRight ? kClear : kRed);
      EXPECT_EQ(image.pixel(20, 0), kRed);  // edges between the corners stay straight
      EXPECT_EQ(image.pixel(0, 20), kRed);
      EXPECT_EQ(image.pixel(20, 20), kRed);
    }
  }
}

// Radius 100 is cut to 10, half the 20-point height, so the ends become half-circles.
TEST(CanvasTest, CornerRadiusIsCappedAtHalfTheShorterSide) {
  Canvas canvas({40, 20}, 1);
  canvas.fillRoundedRect(Rect::make(0, 0, 40, 20), 100, Color::rgb(255, 0, 0));
  auto image = canvas.snapshot();
  EXPECT_EQ(image.pixel(20, 0), kRed);  // a capsule: the long edges stay straight
  EXPECT_EQ(image.pixel(20, 19), kRed);
  EXPECT_EQ(image.pixel(0, 0), kClear);
  EXPECT_GT(alpha(image.pixel(0, 10)), 200);  // the round ends reach the sides at mid-height
}

// Composited as one layer at 0.5, the overlap has alpha 128. Drawing each rectangle at half
// opacity would give 1 - 0.5 × 0.5 = 0.75, or about 191.
TEST(CanvasTest, GroupOpacityAppliesToTheGroupAsAWhole) {
  Canvas canvas({10, 10}, 1);
  canvas.beginGroup();
  canvas.fillRect(Rect::make(0, 0, 6, 10), Color::rgb(255, 0, 0));
  canvas.fillRect(Rect::make(4, 0, 6, 10), Color::rgb(255, 0, 0));  // overlaps columns 4-5
  canvas.endGroup(0.5);
  auto image = canvas.snapshot();
  EXPECT_NEAR(alpha(image.pixel(1, 5)), 128, 1);
  EXPECT_NEAR(alpha(image.pixel(5, 5)), 128, 1);  // not darker where the shapes overlap
  EXPECT_NEAR(red(image.pixel(5, 5)), 128, 1);
}

// 0.5 × 0.5 = 0.25 of 255 is about 64.
TEST(CanvasTest, NestedGroupsMultiplyTheirOpacity) {
  Canvas canvas({4, 4}, 1);
  canvas.beginGroup();
  canvas.beginGroup();
  canvas.fillRect(Rect::make(0, 0, 4, 4), Color::black());
  canvas.endGroup(0.5);
  canvas.endGroup(0.5);
  EXPECT_NEAR(alpha(canvas.snapshot().pixel(2, 2)), 64, 1);
}

TEST(CanvasTest, UnmatchedRestoreAndEndGroupAreRefusedAndDrawingGoesOn) {
  // Clears earlier console output, so the count below holds only this test's messages.
  kit::console::clearCaptured();
  Canvas canvas({4, 4}, 1);
  canvas.restore();
  canvas.endGroup(0.5);
  canvas.beginGroup();
  canvas.restore();  // the top of the stack is a group, not a save
  // This endGroup matches beginGroup, so only the three calls before it are refused and logged.
  canvas.endGroup(1);
  canvas.fillRect(Rect::make(0, 0, 4, 4), Color::black());
  EXPECT_EQ(canvas.snapshot().pixel(1, 1), kBlack);
  EXPECT_EQ(kit::console::captured().size(), 3u);
}

// The clip a shimmer's group takes: whole pixels around a rectangle in points, a pixel
// wider, so that whatever is drawn inside the rectangle keeps every pixel.
TEST(CanvasTest, ClippingToThePixelsARectCoversKeepsAllOfItAndCutsTheRest) {
  // Whole pixels are taken outward and then widened by one: 2.6 to 6.6 rounds out to 2..7, then
  // grows to 1..8, so pixels 1 to 7 are kept and 0 and 8 are cut.
  Canvas canvas({10, 10}, 2);
  canvas.save();
  canvas.translate(1, 0);
  canvas.clipToPixelsCovering(Rect::make(0.3, 1.3, 2, 2));  // pixels 2.6-6.6 x 2.6-6.6
  // The fill spans the whole canvas after the translation, so only the clip limits it.
  canvas.fillRect(Rect::make(-1, 0, 10, 10), Color::rgb(255, 0, 0));
  canvas.restore();
  auto image = canvas.snapshot();
  EXPECT_EQ(image.pixel(1, 1), kRed);  // the covering box, 2-7, one pixel wider
  EXPECT_EQ(image.pixel(7, 7), kRed);
  EXPECT_EQ(image.pixel(0, 0), kClear);
  EXPECT_EQ(image.pixel(8, 4), kClear);

  Canvas empty({4, 4}, 1);
  // A zero-size rectangle covers no pixels, so the clip keeps nothing.
  empty.clipToPixelsCovering(Rect::make(1, 1, 0, 0));  // nothing to keep
  empty.fillRect(Rect::make(0, 0, 4, 4), Color::rgb(255, 0, 0));
  EXPECT_EQ(empty.snapshot().pixel(1, 1), kClear);
}

TEST(CanvasTest, SaveRestoreUndoesTransformAndClip) {
  Canvas canvas({10, 10}, 1);
  canvas.save();
  canvas.translate(5, 5);
  // Radius 0 clips to the plain square, here points 5 to 7 after the translation.
  canvas.clipRoundedRect(Rect::make(0, 0, 2, 2), 0);
  canvas.fillRect(Rect::make(0, 0, 10, 10), Color::black());
  canvas.restore();
  canvas.fillRect(Rect::make(0, 0, 1, 1), Color::rgb(255, 0, 0));
  auto image = canvas.snapshot();
  EXPECT_EQ(image.pixel(0, 0), kRed);
  EXPECT_EQ(image.pixel(5, 5), kBlack);
  EXPECT_EQ(image.pixel(6, 6), kBlack);
  EXPECT_EQ(image.pixel(7, 7), kClear);
}

TEST(CanvasTest, ConcatAppliesTheTransformToDrawing) {
  Canvas canvas({10, 10}, 1);
  // The scale acts on drawing coordinates first and the translation is not scaled: 0..2 becomes
  // 0..4, then shifts by 5.
  canvas.concat(kit::AffineTransform::translation(5, 0).scaled(2, 2));
  canvas.fillRect(Rect::make(0, 0, 2, 2), Color::black());  // lands on x 5..9, y 0..3
  auto image = canvas.snapshot();
  EXPECT_EQ(image.pixel(4, 1), kClear);
  EXPECT_EQ(image.pixel(5, 1), kBlack);
  EXPECT_EQ(image.pixel(8, 3), kBlack);
  EXPECT_EQ(image.pixel(9, 4), kClear);
}

// A view animated to scale 0 must not break the canvas for everything drawn after it.
TEST(CanvasTest, SingularTransformDrawsNothingAndLeavesTheCanvasUsable) {
  Canvas canvas({10, 10}, 1);
  // The save keeps the usable transform, so restore() gets it back after the zero scale.
  canvas.save();
  canvas.concat(kit::AffineTransform::scale(0, 0));
  canvas.fillRect(Rect::make(0, 0, 10, 10), Color::black());
  canvas.restore();
  EXPECT_EQ(canvas.snapshot().pixel(0, 0), kClear);
  canvas.fillRect(Rect::make(0, 0, 10, 10), Color::black());
  EXPECT_EQ(canvas.snapshot().pixel(0, 0), kBlack);
}

TEST(CanvasTest, StrokeLiesInsideTheRectangle) {
  Canvas canvas({10, 10}, 1);
  // A width-2 stroke inside the edge covers columns 0 and 1 only.
  canvas.strokeRoundedRect(Rect::make(0, 0, 10, 10), 0, 2, Color::black());
  auto image = canvas.snapshot();
  EXPECT_EQ(image.pixel(0, 5), kBlack);
  EXPECT_EQ(image.pixel(1, 5), kBlack);
  EXPECT_EQ(image.pixel(2, 5), kClear);
  EXPECT_EQ(image.pixel(9, 9), kBlack);
}

TEST(CanvasTest, EllipseFillsItsRectWithoutTheCorners) {
  Canvas canvas({20, 10}, 1);
  canvas.fillEllipse(Rect::make(0, 0, 20, 10), Color::black());
  auto image = canvas.snapshot();
  EXPECT_EQ(image.pixel(10, 5), kBlack);
  EXPECT_EQ(image.pixel(0, 0), kClear);
  EXPECT_EQ(image.pixel(19, 9), kClear);
  EXPECT_GT(alpha(image.pixel(1, 5)), 128);  // reaches the ends at mid-height
}

TEST(CanvasTest, ClearReplacesPixelsInsteadOfBlending) {
  Canvas canvas({4, 4}, 1);
  canvas.fillRect(Rect::make(0, 0, 4, 4), Color::black());
  // Half-transparent red replaces the black outright, giving premultiplied 0x80800000 rather than
  // an opaque blend.
  canvas.clear(Color::rgb(255, 0, 0, 0.5));
  EXPECT_TRUE(near(canvas.snapshot().pixel(1, 1), 0x80800000, 1));
}

TEST(CanvasTest, ShadowIsSoftOffsetAndCached) {
  // The cache is emptied first, so the size checked below counts only these two shadows.
  kit::ShadowMaskCache::shared().clear();
  auto draw = [](Color color) {
    Canvas canvas({100, 100}, 2);
    // Scale 2, corner radius 8, a 10-point downward offset and blur 10.
    canvas.drawShadow(Rect::make(30, 30, 40, 40), 8, color, {0, 10}, 10);
    return canvas.snapshot();
  };
  auto image = draw(Color::black());
  // The offset shape covers pixels x 60..140, y 80..160; the blur's deviation is 10 px.
  EXPECT_EQ(alpha(image.pixel(100, 120)), 255);
  int bottomEdge = alpha(image.pixel(100, 160));
  EXPECT_GT(bottomEdge, 60);
  EXPECT_LT(bottomEdge, 200);
  EXPECT_GT(alpha(image.pixel(100, 168)), 0);  // spreads past the edge ...
  EXPECT_LT(alpha(image.pixel(100, 168)), bottomEdge);
  EXPECT_EQ(image.pixel(100, 210), kClear);    // ... but not far
  EXPECT_GT(alpha(image.pixel(100, 80)), 60);  // the top edge moved down by the offset
  EXPECT_LT(alpha(image.pixel(100, 60)), 20);
  // Another colour reuses the same mask.
  auto red = draw(Color::rgb(255, 0, 0));
  // The mask depends on the shape and blur, not the colour, so the red shadow adds no entry.
  EXPECT_EQ(kit::ShadowMaskCache::shared().size(), 1u);
  EXPECT_EQ(red.pixel(100, 120), kRed);
}

TEST(CanvasTest, ShadowWithoutBlurIsTheSharpShape) {
  Canvas canvas({10, 10}, 1);
  // Unblurred, the square 2..6 shifted by 1 covers 3..7, so pixels 3 to 6 are black and 2 and 7
  // clear.
  canvas.drawShadow(Rect::make(2, 2, 4, 4), 0, Color::black(), {1, 1}, 0);
  auto image = canvas.snapshot();
  EXPECT_EQ(image.pixel(2, 2), kClear);
  EXPECT_EQ(image.pixel(3, 3), kBlack);
  EXPECT_EQ(image.pixel(6, 6), kBlack);
  EXPECT_EQ(image.pixel(7, 7), kClear);
}

TEST(CanvasTest, DrawsIntoABorrowedContext) {
  Canvas owner({10, 10}, 2);
  {
    // Draws into the owner's context at the same scale, so the 5-point translation is 10 px and
    // the owner's pixels show the fill.
    Canvas borrowed(owner.context(), 2);
    borrowed.save();  // left open on purpose: the borrowed canvas closes it
    borrowed.translate(5, 0);
    borrowed.fillRect(Rect::make(0, 0, 5, 5), Color::black());
    EXPECT_EQ(borrowed.snapshot().pixel(10, 0), kBlack);
  }
  owner.fillRect(Rect::make(0, 0, 1, 1), Color::rgb(255, 0, 0));
  EXPECT_EQ(owner.snapshot().pixel(0, 0), kRed);  // the translation did not leak out
}

}  // namespace
