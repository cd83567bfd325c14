/*
 * Exercises kit's AffineTransform and Rect through table-driven cases. Each case names itself with
 * SCOPED_TRACE, so a failing row reports which one it was. The transform cases map points and pin
 * down the order in which concat and translated/scaled/rotated apply. They also check that inverse
 * round trips come back to the start and what a singular transform inverts to. The Rect cases
 * cover inset, offset, intersection, unite, centre, edges and the half-open rule of contains.
 */
#include "kit/graphics/Geometry.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using kit::AffineTransform;
using kit::EdgeInsets;
using kit::Point;
using kit::Rect;

// Pi radians is a half turn, so kHalfTurn / 2 is a quarter turn, which the cases expect to take
// (1, 0) to (0, 1).
constexpr double kHalfTurn = std::numbers::pi;

// A tolerance is needed because sin and cos of multiples of pi give tiny nonzero values, not exact
// zeros.
void expectNear(Point actual, Point expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

struct TransformCase {
  const char* name;
  AffineTransform transform;
  Point input;
  Point expected;
};

TEST(AffineTransformTest, AppliesToPoints) {
  // Traces: scale then move takes (1, 1) to (2, 2) and then to (7, 2), while move then scale takes
  // it to (6, 1) and then to (12, 2). In translated(10, 0).rotated, the quarter turn runs first,
  // taking (1, 0) to (0, 1), and the move then gives (10, 1).
  const TransformCase cases[] = {
      {"identity", AffineTransform::identity(), {3, 4}, {3, 4}},
      {"translation", AffineTransform::translation(10, -2), {3, 4}, {13, 2}},
      {"scale", AffineTransform::scale(2, 3), {3, 4}, {6, 12}},
      {"quarter turn", AffineTransform::rotation(kHalfTurn / 2), {1, 0}, {0, 1}},
      {"half turn", AffineTransform::rotation(kHalfTurn), {1, 2}, {-1, -2}},
      // concat: the first transform, then the argument.
      {"scale then move",
       AffineTransform::scale(2, 2).concat(AffineTransform::translation(5, 0)),
       {1, 1},
       {7, 2}},
      {"move then scale",
       AffineTransform::translation(5, 0).concat(AffineTransform::scale(2, 2)),
       {1, 1},
       {12, 2}},
      // translated/scaled/rotated apply their step before the receiver, like a view's
      // transform built up step by step.
      {"scaled().translated()", AffineTransform::scale(2, 2).translated(5, 0), {1, 1}, {12, 2}},
      {"translated().scaled()", AffineTransform::translation(5, 0).scaled(2, 2), {1, 1}, {7, 2}},
      {"translated().rotated()",
       AffineTransform::translation(10, 0).rotated(kHalfTurn / 2),
       {1, 0},
       {10, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(c.transform.apply(c.input), c.expected);
  }
}

TEST(AffineTransformTest, InverseUndoesTheTransform) {
  const AffineTransform transforms[] = {
      AffineTransform::translation(7, -3),
      AffineTransform::scale(0.5, 4),
      AffineTransform::rotation(0.3).translated(2, 9).scaled(1.5, 0.8),
      {1, 0.5, 0.25, 1, 3, 4},  // skewed
  };
  // Both orders of inverse and forward are checked, since a transform could undo itself one way
  // only.
  for (const auto& t : transforms) {
    Point p{12.5, -7};
    expectNear(t.inverted().apply(t.apply(p)), p);
    expectNear(t.apply(t.inverted().apply(p)), p);
    // Only the a, d, tx and ty terms of t concatenated with its inverse are compared with identity
    // here.
    auto round = t.concat(t.inverted());
    EXPECT_NEAR(round.a, 1, 1e-9);
    EXPECT_NEAR(round.d, 1, 1e-9);
    EXPECT_NEAR(round.tx, 0, 1e-9);
    EXPECT_NEAR(round.ty, 0, 1e-9);
  }
}

TEST(AffineTransformTest, SingularTransformInvertsToIdentity) {
  // A zero x scale cannot be undone, and the expected result is identity rather than a transform
  // of infinities.
  EXPECT_TRUE(AffineTransform::scale(0, 1).inverted().isIdentity());
  EXPECT_TRUE(AffineTransform::identity().isIdentity());
  EXPECT_FALSE(AffineTransform::translation(1, 0).isIdentity());
}

struct RectCase {
  const char* name;
  Rect actual;
  Rect expected;
};

TEST(RectTest, Helpers) {
  Rect a = Rect::make(10, 20, 100, 50);
  // The insets {5, 10, 15, 20} read as top, left, bottom, right. From (10, 20, 100, 50), x becomes
  // 10 + 10, y becomes 20 + 5, width becomes 100 - 10 - 20 = 70 and height becomes 50 - 5 - 15 =
  // 30. For "overlap", x 10..110 meets 60..160 and y 20..70 meets 0..40, giving (60, 20, 50, 20).
  // Rects that only touch intersect to an empty Rect{}.
  const RectCase cases[] = {
      {"inset", a.inset({5, 10, 15, 20}), Rect::make(20, 25, 70, 30)},
      {"inset all", a.inset(EdgeInsets::all(5)), Rect::make(15, 25, 90, 40)},
      {"offset", a.offset(-10, 5), Rect::make(0, 25, 100, 50)},
      {"overlap", a.intersection(Rect::make(60, 0, 100, 40)), Rect::make(60, 20, 50, 20)},
      {"inside", a.intersection(Rect::make(20, 30, 10, 10)), Rect::make(20, 30, 10, 10)},
      {"apart", a.intersection(Rect::make(200, 200, 10, 10)), Rect{}},
      {"touching edges", a.intersection(Rect::make(110, 20, 10, 10)), Rect{}},
      {"unite", a.unite(Rect::make(0, 0, 20, 20)), Rect::make(0, 0, 110, 70)},
      {"unite with empty", a.unite(Rect{}), a},
      {"empty unites", Rect{}.unite(a), a},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.actual, c.expected);
  }
  // The centre is (10 + 100 / 2, 20 + 50 / 2).
  EXPECT_EQ(a.center(), (Point{60, 45}));
  EXPECT_EQ(a.maxX(), 110);
  EXPECT_EQ(a.maxY(), 70);
}

TEST(RectTest, ContainsIncludesTopLeftEdgesOnly) {
  Rect r = Rect::make(0, 0, 10, 10);
  // The left and top edges count as inside and the right and bottom edges do not, so a point on a
  // shared edge belongs to one rect only.
  EXPECT_TRUE(r.contains({0, 0}));
  EXPECT_TRUE(r.contains({9.99, 9.99}));
  EXPECT_FALSE(r.contains({10, 5}));
  EXPECT_FALSE(r.contains({5, 10}));
  EXPECT_FALSE(r.contains({-0.01, 5}));
  // A zero or negative width or height makes a rect empty.
  EXPECT_TRUE(Rect::make(0, 0, 0, 10).isEmpty());
  EXPECT_TRUE(Rect::make(0, 0, 10, -1).isEmpty());
}

}  // namespace
