// A shadow under an opaque shape composites only the ring the shape leaves uncovered: the
// picture must come out exactly as when the whole shadow is composited and then covered.
#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/ShadowRing.h"

namespace {

using kit::Canvas;
using kit::Color;
using kit::CornerMask;
using kit::Rect;
using kit::Size;

// One drawing setup: canvas scale, card rectangle and corner radius in points, shadow offset and
// blur, which corners are rounded, and a transform applied to both shadow and card.
struct ShadowCase {
  const char* name;
  double scale;
  Rect card;
  double corner;
  Size offset;
  double blur;
  CornerMask corners;
  kit::AffineTransform transform;
};

/// A backdrop with detail under the card, its shadow, then the card's opaque fill.
kit::Image draw(const ShadowCase& c, bool ringOnly) {
  const Size size{160, 200};
  Canvas canvas(size, c.scale);
  for (int stripe = 0; stripe < 20; ++stripe) {
    canvas.fillRect(Rect::make(stripe * 8, 0, 4, size.height),
                    Color::rgb(40 * (stripe % 6), 120, 200 - 9 * stripe));
  }
  // The transform is concatenated after the backdrop, so it moves only the shadow and the card,
  // giving fractional and rotated positions.
  canvas.concat(c.transform);
  const Color shadow = Color::rgb(34, 201, 114).withAlpha(0.7);
  if (ringOnly) {
    kit::drawShadowUnderOpaqueShape(canvas, c.card, c.corner, shadow, c.offset, c.blur, c.corners);
  } else {
    canvas.drawShadow(c.card, c.corner, shadow, c.offset, c.blur, c.corners);
  }
  canvas.fillRoundedRect(c.card, c.corner, Color::whiteColor(), c.corners);
  return std::move(canvas).takeImage();
}

TEST(ShadowRingTest, TheRingAloneGivesThePicturesOfTheWholeShadow) {
  const auto none = kit::AffineTransform::identity();
  const CornerMask all{};
  const ShadowCase cases[] = {
      {"a card at 1x", 1, Rect::make(20, 20, 100, 140), 12, {0, 2}, 5, all, none},
      {"a card at 3x", 3, Rect::make(20, 20, 100, 140), 12, {0, 2}, 5, all, none},
      {"off the pixel grid at 2x",
       2,
       Rect::make(20.3, 19.7, 99.4, 140.2),
       12,
       {0.5, 2.25},
       6,
       all,
       none},
      {"a wide offset and blur", 2, Rect::make(30, 30, 90, 120), 8, {6, -4}, 14, all, none},
      {"square corners", 3, Rect::make(20, 20, 100, 140), 0, {0, 2}, 5, all, none},
      {"top corners only",
       3,
       Rect::make(20, 20, 100, 140),
       16,
       {0, 3},
       5,
       CornerMask{true, true, false, false},
       none},
      {"a radius larger than half the card",
       2,
       Rect::make(40, 40, 30, 30),
       20,
       {0, 2},
       5,
       all,
       none},
      {"moved and scaled as a spring does",
       3,
       Rect::make(20, 20, 100, 140),
       12,
       {0, 2},
       5,
       all,
       kit::AffineTransform::scale(0.97, 0.97).concat(kit::AffineTransform::translation(1.3, 2.6))},
      {"turned",
       2,
       Rect::make(40, 40, 80, 100),
       12,
       {0, 2},
       5,
       all,
       kit::AffineTransform::rotation(std::numbers::pi / 12)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto whole = draw(c, false);
    const auto ring = draw(c, true);
    // Only widths are compared because both images come from the same canvas size and scale, so
    // their heights agree as well.
    ASSERT_EQ(whole.widthPx(), ring.widthPx());
    int differing = 0;
    for (int y = 0; y < whole.heightPx(); ++y) {
      // Exact comparison with no tolerance: each differing pixel adds one, and any count above
      // zero fails the case.
      for (int x = 0; x < whole.widthPx(); ++x) differing += whole.pixel(x, y) != ring.pixel(x, y);
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
