/*
 * Tests of view layout, in three parts: autoresizing masks fitting a child to its parent's new
 * size, layout passes that run only for views marked as needing layout, and layout constraints
 * whose constant changes mark their view. Each test builds a small tree by hand and drives it with
 * `setFrame`, `setNeedsLayout` and `layoutIfNeeded`. It checks frames with a tolerance and counts
 * handler runs to show which passes happened.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/View.h"
#include "tests/kit/ui/UiFixture.h"

namespace {

using kit::AutoresizingMask;
using kit::Rect;
using kit::View;

class LayoutTest : public ui_test::UiFixture {};

// Compares the origin and size each within 1e-9 rather than exactly, so fractional results such as
// 10 + 100 * 10 / 70 still match the expected rect.
void expectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
  EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// ---- autoresizing ----------------------------------------------------------------------

struct ResizeCase {
  // Becomes the test name's suffix through the naming lambda of the instantiation below, so each
  // name must be a valid identifier and unique.
  const char* name;
  AutoresizingMask mask;
  Rect expected;  // the child's frame after the parent grows from 100x100 to 200x150
};

// Parameterised over `ResizeCase`: every case runs the same body with its own mask and expected
// frame.
class AutoresizingTest : public LayoutTest, public testing::WithParamInterface<ResizeCase> {};

// The parent grows by 100 points in width and 50 in height. The child starts at 10,10 with size
// 30x30, so its right and bottom margins are both 60 before the resize.
TEST_P(AutoresizingTest, ChildFollowsTheParentsNewSize) {
  auto parent = kit::make<View>(Rect::make(0, 0, 100, 100));
  auto child = kit::make<View>(Rect::make(10, 10, 30, 30));
  child->setAutoresizingMask(GetParam().mask);
  parent->addSubview(child);
  parent->setFrame(Rect::make(0, 0, 200, 150));
  expectRect(child->frame(), GetParam().expected);
}

// Lets a case write the six flags as 0 or 1 in the order left margin, width, right margin, top
// margin, height, bottom margin; the ints convert to bool.
AutoresizingMask mask(bool left, bool width, bool right, bool top, bool height, bool bottom) {
  return {left, width, right, top, height, bottom};
}

// Worked numbers: a flexible width takes all 100 extra points (30 to 130), a flexible height takes
// all 50 (30 to 80), and a flexible left margin moves the child from x 10 to 110. A mask with
// nothing flexible leaves the frame as it was.
INSTANTIATE_TEST_SUITE_P(
    Masks, AutoresizingTest,
    testing::Values(
        ResizeCase{"none", AutoresizingMask::none(), Rect::make(10, 10, 30, 30)},
        ResizeCase{"flexibleWidth", mask(0, 1, 0, 0, 0, 0), Rect::make(10, 10, 130, 30)},
        ResizeCase{"flexibleHeight", mask(0, 0, 0, 0, 1, 0), Rect::make(10, 10, 30, 80)},
        ResizeCase{"fill", AutoresizingMask::fill(), Rect::make(10, 10, 130, 80)},
        ResizeCase{"flexibleLeftMargin", mask(1, 0, 0, 0, 0, 0), Rect::make(110, 10, 30, 30)},
        ResizeCase{"flexibleLeftAndHeight", mask(1, 0, 0, 0, 1, 0), Rect::make(110, 10, 30, 80)},
        // Both margins flexible: the 100 points are shared 10 : 60 like the margins.
        ResizeCase{"centredHorizontally", mask(1, 0, 1, 0, 0, 0),
                   Rect::make(10 + 100.0 * 10 / 70, 10, 30, 30)}),
    [](const testing::TestParamInfo<ResizeCase>& param) { return std::string(param.param.name); });

// Only a change of size drives autoresizing. Moving the parent to 50,50 at the same 100x100 leaves
// even a fill-masked child at 10,10 30x30.
TEST_F(LayoutTest, MovingTheParentDoesNotResizeChildren) {
  auto parent = kit::make<View>(Rect::make(0, 0, 100, 100));
  auto child = kit::make<View>(Rect::make(10, 10, 30, 30));
  child->setAutoresizingMask(AutoresizingMask::fill());
  parent->addSubview(child);
  parent->setFrame(Rect::make(50, 50, 100, 100));
  expectRect(child->frame(), Rect::make(10, 10, 30, 30));
}

// ---- layout passes ---------------------------------------------------------------------

TEST_F(LayoutTest, LayoutRunsOnlyForMarkedViews) {
  auto root = kit::make<View>(Rect::make(0, 0, 100, 100));
  auto child = kit::make<View>(Rect::make(0, 0, 50, 50));
  root->addSubview(child);
  // Counters are captured by reference, so each handler run is seen here after `layoutIfNeeded`
  // returns.
  int rootPasses = 0, childPasses = 0;
  root->setLayoutHandler([&rootPasses](View&) { ++rootPasses; });
  child->setLayoutHandler([&childPasses](View&) { ++childPasses; });

  // Fresh views start out marked, so the first pass runs both handlers once; the second call finds
  // nothing marked.
  root->layoutIfNeeded();
  EXPECT_EQ(rootPasses, 1);
  EXPECT_EQ(childPasses, 1);
  root->layoutIfNeeded();
  EXPECT_EQ(rootPasses, 1);  // nothing marked, nothing runs

  child->setNeedsLayout();  // found from the root without laying the root out again
  root->layoutIfNeeded();
  EXPECT_EQ(rootPasses, 1);
  EXPECT_EQ(childPasses, 2);

  root->setFrame(Rect::make(0, 0, 120, 100));  // a new size lays out again
  EXPECT_TRUE(root->needsLayout());
  root->layoutIfNeeded();
  EXPECT_EQ(rootPasses, 2);
}

// One `layoutIfNeeded` must reach the grandchild. The root handler sizes the child to the root's
// 100x100 bounds, which marks the child. The child's handler then insets the grandchild by 10 on
// every side, giving 10,10 80x80, and the child is left unmarked.
TEST_F(LayoutTest, LayoutOfAResizedChildFollowsInTheSamePass) {
  auto root = kit::make<View>(Rect::make(0, 0, 100, 100));
  auto child = kit::make<View>();
  auto grandchild = kit::make<View>();
  root->addSubview(child);
  child->addSubview(grandchild);
  root->setLayoutHandler([&child](View& self) { child->setFrame(self.bounds()); });
  child->setLayoutHandler([&grandchild](View& self) {
    grandchild->setFrame(self.bounds().inset({10, 10, 10, 10}));
  });
  root->layoutIfNeeded();
  expectRect(grandchild->frame(), Rect::make(10, 10, 80, 80));
  EXPECT_FALSE(child->needsLayout());
}

// The handler reads the constants at layout time. Giving a constraint a new constant marks the
// view it was built with, here root, so the next pass places the button at 100,10 with size 56x56.
// Setting the value it already holds marks nothing.
TEST_F(LayoutTest, ConstraintConstantDrivesTheFrames) {
  auto root = kit::make<View>(Rect::make(0, 0, 300, 100));
  auto button = kit::make<View>();
  root->addSubview(button);
  kit::LayoutConstraint leading(root, 20);
  kit::LayoutConstraint size(root, 40);
  root->setLayoutHandler([&](View&) {
    button->setFrame(Rect::make(leading.constant(), 10, size.constant(), size.constant()));
  });
  root->layoutIfNeeded();
  expectRect(button->frame(), Rect::make(20, 10, 40, 40));

  leading.setConstant(100);
  size.setConstant(56);
  EXPECT_TRUE(root->needsLayout());
  root->layoutIfNeeded();
  expectRect(button->frame(), Rect::make(100, 10, 56, 56));

  size.setConstant(56);  // unchanged: no new pass
  EXPECT_FALSE(root->needsLayout());
}

// The constraint starts with an empty weak_ptr and is then reassigned to one whose owner is
// destroyed at the end of the block. A later `setConstant` must still store the value and must not
// reach the destroyed view.
TEST_F(LayoutTest, ConstraintOutlivingItsOwnerIsHarmless) {
  kit::LayoutConstraint constraint(std::weak_ptr<View>{}, 1);
  {
    auto owner = kit::make<View>();
    constraint = kit::LayoutConstraint(owner, 1);
  }
  constraint.setConstant(5);
  EXPECT_DOUBLE_EQ(constraint.constant(), 5);
}

}  // namespace
