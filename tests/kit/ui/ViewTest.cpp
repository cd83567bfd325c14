/*
 * Tests for View covering subview order and ownership, geometry and coordinate conversion, hit
 * testing, forwarding of touches, attaching gesture recognizers, and marking the display dirty.
 * The helper named() builds each view with a name, so findByName and order() can pick it out. The
 * list that order() reads runs from back to front, so its last entry is the front-most subview.
 * HitTestTest builds a fresh tree for each case. DisplayInvalidationTest clears the global Display
 * flag before each setter call, so it sees only the change made by that call.
 */
#include "kit/ui/View.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "kit/ui/Display.h"
#include "kit/ui/GestureRecognizer.h"
#include "tests/kit/ui/UiFixture.h"

namespace {

using kit::AffineTransform;
using kit::Point;
using kit::Rect;
using kit::View;

class ViewTest : public ui_test::UiFixture {};

// Builds the view through kit::make with a default 10x10 frame, then names it so the tests can
// identify it by name.
std::shared_ptr<View> named(const std::string& name, Rect frame = Rect::make(0, 0, 10, 10)) {
  auto view = kit::make<View>(frame);
  view->setName(name);
  return view;
}

// Returns the names in the order subviews() returns them. bringSubviewToFront puts a view last, so
// the last name is the front-most subview.
std::vector<std::string> order(const View& parent) {
  std::vector<std::string> names;
  for (const auto& subview : parent.subviews()) names.push_back(subview->name());
  return names;
}

using Names = std::vector<std::string>;

// The values are compared within 1e-9 because rotation and scale transforms produce floating-point
// results that are not exact.
void expectPoint(Point actual, Point expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

void expectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
  EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// ---- hierarchy -------------------------------------------------------------------------

TEST_F(ViewTest, InsertBringToFrontAndSendToBackReorderSubviews) {
  auto parent = named("parent");
  auto a = named("a"), b = named("b"), c = named("c");
  parent->addSubview(a);
  parent->addSubview(c);
  // Index 1 places b between a and c, which were appended in that order.
  parent->insertSubview(b, 1);
  EXPECT_EQ(order(*parent), (Names{"a", "b", "c"}));

  parent->insertSubview(named("first"), 0);
  parent->insertSubview(named("last"), 99);  // past the end appends
  EXPECT_EQ(order(*parent), (Names{"first", "a", "b", "c", "last"}));

  // Bringing a to the front removes it from index 1 and appends it at the end.
  parent->bringSubviewToFront(*a);
  EXPECT_EQ(order(*parent), (Names{"first", "b", "c", "last", "a"}));
  // Sending c to the back moves it to index 0 and shifts the others up by one.
  parent->sendSubviewToBack(*c);
  EXPECT_EQ(order(*parent), (Names{"c", "first", "b", "last", "a"}));

  auto stranger = named("stranger");
  parent->bringSubviewToFront(*stranger);  // not a subview: nothing happens
  EXPECT_EQ(parent->subviews().size(), 5u);
  // The failed call also leaves the stranger without a superview.
  EXPECT_EQ(stranger->superview(), nullptr);
}

TEST_F(ViewTest, InsertAboveAndBelowASiblingWhereverTheViewWasBefore) {
  auto parent = named("parent");
  auto a = named("a"), b = named("b"), c = named("c");
  for (const auto& view : {a, b, c}) parent->addSubview(view);
  // x goes directly after a, which is in front of a but behind b.
  parent->insertSubviewAbove(named("x"), *a);
  EXPECT_EQ(order(*parent), (Names{"a", "x", "b", "c"}));
  parent->insertSubviewBelow(named("y"), *a);
  EXPECT_EQ(order(*parent), (Names{"y", "a", "x", "b", "c"}));
  parent->insertSubviewAbove(a, *c);  // from below the sibling
  EXPECT_EQ(order(*parent), (Names{"y", "x", "b", "c", "a"}));
  // findByName returns a raw pointer. It is dereferenced here because x was added above.
  parent->insertSubviewBelow(a, *parent->findByName("x"));  // from above it
  EXPECT_EQ(order(*parent), (Names{"y", "a", "x", "b", "c"}));
  parent->insertSubviewAbove(named("z"), *named("stranger"));  // not a subview: on top
  EXPECT_EQ(order(*parent).back(), "z");
  parent->insertSubviewAbove(b, *b);  // beside itself: nothing changes
  EXPECT_EQ(order(*parent), (Names{"y", "a", "x", "b", "c", "z"}));
}

TEST_F(ViewTest, ReinsertingASubviewMovesItWithoutDuplicating) {
  auto parent = named("parent");
  auto a = named("a"), b = named("b");
  parent->addSubview(a);
  parent->addSubview(b);
  // Inserting a view that is already a subview takes it out of its old slot first, so the count
  // stays at 2.
  parent->insertSubview(b, 0);
  EXPECT_EQ(order(*parent), (Names{"b", "a"}));
  // addSubview on an existing subview moves it to the front (the end of the list) and does not add
  // it a second time.
  parent->addSubview(b);
  EXPECT_EQ(order(*parent), (Names{"a", "b"}));
}

TEST_F(ViewTest, AddingToAnotherSuperviewMovesTheView) {
  auto first = named("first"), second = named("second");
  auto child = named("child");
  first->addSubview(child);
  // Adding the view to a second superview takes it out of the first one.
  second->addSubview(child);
  EXPECT_TRUE(first->subviews().empty());
  EXPECT_EQ(child->superview(), second.get());
}

// An Outlet is tested like a weak reference: expired() reports whether the view still exists, and
// lock() returns an owning pointer.
TEST_F(ViewTest, RemovedViewLivesWhileHeldAndOutletExpiresWithLastOwner) {
  auto parent = named("parent");
  kit::Outlet<View> outlet;
  {
    auto child = named("child");
    // The outlet does not own the child, so after this scope ends only the parent's reference
    // keeps it alive.
    outlet = child;
    parent->addSubview(child);
  }
  ASSERT_FALSE(outlet.expired());  // the superview holds it

  std::shared_ptr<View> held = outlet.lock();
  // The child is removed while held still owns it, so it survives the removal.
  held->removeFromSuperview();
  EXPECT_TRUE(parent->subviews().empty());
  EXPECT_EQ(held->superview(), nullptr);
  EXPECT_FALSE(outlet.expired());

  // Dropping the last owner destroys the view, and the outlet reports it as expired.
  held.reset();
  EXPECT_TRUE(outlet.expired());
}

TEST_F(ViewTest, RemovingTheOnlyOwnedViewDestroysItSafely) {
  auto parent = named("parent");
  kit::Outlet<View> outlet;
  {
    auto child = named("child");
    outlet = child;
    parent->addSubview(child);
  }
  outlet.lock()->removeFromSuperview();  // the temporary from lock() is the last owner
  // The temporary from lock() is released at the end of the statement, so the view is destroyed
  // only after removeFromSuperview returns.
  EXPECT_TRUE(outlet.expired());
}

TEST_F(ViewTest, DestroyedSuperviewLeavesHeldSubviewsDetached) {
  auto child = named("child");
  {
    auto parent = named("parent");
    parent->addSubview(child);
  }
  // Destroying the parent sets the child's superview to null.
  EXPECT_EQ(child->superview(), nullptr);
  // Asking about ancestry on the detached view answers false for an unrelated view.
  EXPECT_FALSE(child->isDescendantOf(*named("other")));
}

TEST_F(ViewTest, RefusesToAddAViewIntoItsOwnSubtree) {
  auto root = named("root");
  auto child = named("child");
  root->addSubview(child);
  // Adding root under its own child would create a cycle, so the call is refused. Adding root to
  // itself on the next line is refused the same way.
  child->addSubview(root);
  root->addSubview(root);
  EXPECT_EQ(root->superview(), nullptr);
  EXPECT_TRUE(child->subviews().empty());
  // After both refusals root still has child as its only subview.
  EXPECT_EQ(order(*root), (Names{"child"}));
}

TEST_F(ViewTest, DescendantsAndLookupByName) {
  auto root = named("root");
  auto card = named("card");
  auto label = named("label");
  root->addSubview(card);
  card->addSubview(label);

  EXPECT_TRUE(label->isDescendantOf(*root));
  // isDescendantOf counts a view as a descendant of itself.
  EXPECT_TRUE(label->isDescendantOf(*label));
  EXPECT_FALSE(root->isDescendantOf(*label));
  EXPECT_EQ(root->findByName("label"), label.get());
  // findByName checks the receiver as well as its subtree.
  EXPECT_EQ(root->findByName("root"), root.get());
  // The search only goes down the tree, so card cannot find its ancestor.
  EXPECT_EQ(card->findByName("root"), nullptr);
  // The tree is not in any window, so window() is null.
  EXPECT_EQ(label->window(), nullptr);
}

TEST_F(ViewTest, TintColorIsInheritedUntilSet) {
  auto root = named("root");
  auto child = named("child");
  root->addSubview(child);
  // With no tint set anywhere up the chain, the child gets systemBlue.
  EXPECT_EQ(child->tintColor(), kit::Color::systemBlue());
  root->setTintColor(kit::Color::systemRed());
  EXPECT_EQ(child->tintColor(), kit::Color::systemRed());
  child->setTintColor(kit::Color::black());
  EXPECT_EQ(child->tintColor(), kit::Color::black());
  // Clearing the child's own tint with nullopt makes it inherit the parent's red again.
  child->setTintColor(std::nullopt);
  EXPECT_EQ(child->tintColor(), kit::Color::systemRed());
}

// ---- geometry --------------------------------------------------------------------------

TEST_F(ViewTest, FrameComesFromCenterBoundsAndTransform) {
  auto view = named("view", Rect::make(10, 20, 100, 50));
  // The center comes from the frame: (10 + 100/2, 20 + 50/2) = (60, 45).
  expectPoint(view->center(), {60, 45});
  expectRect(view->bounds(), Rect::make(0, 0, 100, 50));

  view->setTransform(AffineTransform::scale(2, 2));
  // Scaling by 2 about the center (60, 45) gives 200x100, so minX = 60 - 100 = -40 and minY = 45 -
  // 50 = -5.
  expectRect(view->frame(), Rect::make(-40, -5, 200, 100));
  expectRect(view->bounds(), Rect::make(0, 0, 100, 50));  // bounds do not scale

  view->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
  // A quarter turn swaps width and height to 50x100 around (60, 45), so minX = 60 - 25 = 35 and
  // minY = 45 - 50 = -5.
  expectRect(view->frame(), Rect::make(35, -5, 50, 100));

  view->setTransform(AffineTransform::identity());
  view->setFrame(Rect::make(0, 0, -20, 10));  // a negative width is turned around
  expectRect(view->frame(), Rect::make(-20, 0, 20, 10));
}

TEST_F(ViewTest, ConvertsThroughNestedTransformsAndScrolledBounds) {
  auto root = named("root", Rect::make(0, 0, 400, 400));
  auto scaled = named("scaled", Rect::make(100, 100, 100, 100));
  scaled->setTransform(AffineTransform::scale(2, 2));  // about its centre (150, 150)
  auto inner = named("inner", Rect::make(10, 10, 10, 10));
  root->addSubview(scaled);
  scaled->addSubview(inner);

  // inner (0,0) is (10,10) in scaled, 40 points left and up of its centre, doubled.
  expectPoint(inner->convertToWindow({0, 0}), {70, 70});
  expectPoint(inner->convertFromWindow({70, 70}), {0, 0});
  // The point (5,5) in inner is (15,15) in scaled. That is 35 points left and up of the center
  // (50,50), doubled to 70, giving 150 - 70 = 80.
  expectPoint(inner->convert({5, 5}, *root), {80, 80});
  expectPoint(root->convert({80, 80}, *inner), {5, 5});

  // A bounds origin of (0,10) moves the bounds center to (50,60). The inner point (10,10) is then
  // (-40,-50) from that center, doubled to (-80,-100), giving (70,50).
  scaled->setBounds(Rect::make(0, 10, 100, 100));  // scrolled down by 10
  expectPoint(inner->convertToWindow({0, 0}), {70, 50});

  auto turned = named("turned", Rect::make(0, 0, 20, 10));
  root->addSubview(turned);
  turned->setTransform(AffineTransform::rotation(std::numbers::pi));
  // turned has center (10,5). Its point (0,0) lies (-10,-5) from the center, a half turn makes
  // that (10,5), and the result is (20,10).
  expectPoint(turned->convertToWindow({0, 0}), {20, 10});
}

// ---- hit testing -----------------------------------------------------------------------

struct HitCase {
  const char* name;
  std::function<void(View& root)> setup;
  Point point;
  const char* expected;  // nullptr: nothing is hit
};

// Gives each HitCase its own copy of the fixture, reached through GetParam().
class HitTestTest : public ViewTest, public testing::WithParamInterface<HitCase> {};

// root 200x200; card (0,0,100,100) holding label (10,10,50,20); front (50,50,100,100) on top.
std::shared_ptr<View> hitTree() {
  // card and front overlap over (50..100, 50..100). front is added last, so it lies above card
  // there.
  auto root = named("root", Rect::make(0, 0, 200, 200));
  auto card = named("card", Rect::make(0, 0, 100, 100));
  card->addSubview(named("label", Rect::make(10, 10, 50, 20)));
  root->addSubview(card);
  root->addSubview(named("front", Rect::make(50, 50, 100, 100)));
  return root;
}

View& find(View& root, const char* name) {
  // Dereferences without a check. The setup lambdas only name views that hitTree builds.
  return *root.findByName(name);
}

TEST_P(HitTestTest, FindsTheFrontMostEligibleView) {
  const HitCase& c = GetParam();
  auto root = hitTree();
  // A null setup leaves the tree exactly as hitTree built it.
  if (c.setup) c.setup(*root);
  View* hit = root->hitTest(c.point);
  if (!c.expected) {
    // Streams the name of the view that was hit unexpectedly, to help diagnose the failure.
    EXPECT_EQ(hit, nullptr) << (hit ? hit->name() : "");
  } else {
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->name(), c.expected);
  }
}

// (60,60) lies in both card and front, so which view wins depends on front's state in each case.
// Alpha 0.005 is skipped and 0.02 is hit, so the cut-off lies between them. Turning off
// interaction on card also skips label. (190,10) falls only on root, and (250,10) is past root's
// 200-point width.
INSTANTIATE_TEST_SUITE_P(
    Rules, HitTestTest,
    testing::Values(
        HitCase{"label", nullptr, {20, 15}, "label"},
        HitCase{"frontMostWins", nullptr, {60, 60}, "front"},
        HitCase{"nearlyTransparentIsSkipped",
                [](View& root) { find(root, "front").setAlpha(0.005); },
                {60, 60},
                "card"},
        HitCase{"faintButVisibleIsHit",
                [](View& root) { find(root, "front").setAlpha(0.02); },
                {60, 60},
                "front"},
        HitCase{"hiddenIsSkipped",
                [](View& root) { find(root, "front").setHidden(true); },
                {60, 60},
                "card"},
        HitCase{"interactionOffIsSkipped",
                [](View& root) { find(root, "front").setUserInteractionEnabled(false); },
                {60, 60},
                "card"},
        HitCase{"interactionOffSkipsSubviews",
                [](View& root) { find(root, "card").setUserInteractionEnabled(false); },
                {20, 15},
                "root"},
        HitCase{"childOutsideUnclippedParent",
                [](View& root) { find(root, "label").setFrame(Rect::make(120, 10, 20, 20)); },
                {125, 15},
                "label"},
        HitCase{"childOutsideClippedParent",
                [](View& root) {
                  // card sits at the origin, so label's x range 120..140 is outside card's
                  // 100-point width. The point (125,15) reaches label only when card does not
                  // clip.
                  find(root, "label").setFrame(Rect::make(120, 10, 20, 20));
                  find(root, "card").setClipsToBounds(true);
                },
                {125, 15},
                "root"},
        HitCase{"transformedView",
                [](View& root) {
                  // Moving front right by 50 makes it cover x 100..200, so the point (60,60) falls
                  // on card alone.
                  find(root, "front").setTransform(AffineTransform::translation(50, 0));
                },
                {60, 60},
                "card"},
        HitCase{"empty", nullptr, {190, 10}, "root"},
        HitCase{"outsideRoot", nullptr, {250, 10}, nullptr}),
    [](const testing::TestParamInfo<HitCase>& param) { return std::string(param.param.name); });

// ---- touches and recognizers -----------------------------------------------------------

class TouchRecorder : public View {
 public:
  using View::View;
  // Only began and ended are recorded. touchesMoved keeps View's behaviour.
  void touchesBegan(const kit::Touch& touch) override { began.push_back(touch.id); }
  void touchesEnded(const kit::Touch& touch) override { ended.push_back(touch.id); }
  std::vector<int> began, ended;
};

TEST_F(ViewTest, TouchesTravelUpToTheFirstViewThatHandlesThem) {
  auto card = kit::make<TouchRecorder>(Rect::make(0, 0, 100, 100));
  auto label = named("label");
  card->addSubview(label);
  kit::Touch touch;
  touch.id = 7;
  // label does not handle touches itself, so each phase passes to its superview card. Only began
  // and ended leave a record there.
  label->touchesBegan(touch);
  label->touchesMoved(touch);
  label->touchesEnded(touch);
  EXPECT_EQ(card->began, (std::vector<int>{7}));
  EXPECT_EQ(card->ended, (std::vector<int>{7}));
}

TEST_F(ViewTest, GestureRecognizersKnowTheirView) {
  auto first = named("first"), second = named("second");
  // A tap recognizer with an action that does nothing. Only its attachment to a view is tested.
  auto tap = std::make_shared<kit::TapGestureRecognizer>(1, [](kit::GestureRecognizer&) {});
  first->addGestureRecognizer(tap);
  EXPECT_EQ(tap->view(), first.get());

  second->addGestureRecognizer(tap);  // moves it
  EXPECT_EQ(tap->view(), second.get());
  EXPECT_TRUE(first->gestureRecognizers().empty());

  // Removing the recognizer clears its view.
  second->removeGestureRecognizer(*tap);
  EXPECT_EQ(tap->view(), nullptr);

  first->addGestureRecognizer(tap);
  first.reset();
  EXPECT_EQ(tap->view(), nullptr);  // never a dangling view
}

// ---- redraw only on change -------------------------------------------------------------

struct SetterCase {
  const char* name;
  std::function<void(View&)> set;
};

class DisplayInvalidationTest : public ViewTest, public testing::WithParamInterface<SetterCase> {};

// The display flag is cleared after the view is built, so creating the view does not count.
// Applying the same value a second time must leave the flag clean.
TEST_P(DisplayInvalidationTest, ChangeDirtiesAndRepeatDoesNot) {
  auto view = named("view", Rect::make(0, 0, 50, 50));
  kit::Display::clear();
  GetParam().set(*view);
  EXPECT_TRUE(kit::Display::isDirty());
  kit::Display::clear();
  GetParam().set(*view);
  EXPECT_FALSE(kit::Display::isDirty());
}

// The layer setters are included as well, which shows that layer changes mark the display dirty
// just as view setters do. Each case is named for its setter in the test output.
INSTANTIATE_TEST_SUITE_P(
    Setters, DisplayInvalidationTest,
    testing::Values(
        SetterCase{"frame", [](View& v) { v.setFrame(Rect::make(1, 2, 3, 4)); }},
        SetterCase{"bounds", [](View& v) { v.setBounds(Rect::make(0, 5, 50, 50)); }},
        SetterCase{"center",
                   [](View& v) {
                     v.setCenter({7, 7});
                   }},
        SetterCase{"transform", [](View& v) { v.setTransform(AffineTransform::scale(2, 2)); }},
        SetterCase{"alpha", [](View& v) { v.setAlpha(0.5); }},
        SetterCase{"hidden", [](View& v) { v.setHidden(true); }},
        SetterCase{"background", [](View& v) { v.setBackgroundColor(kit::Color::black()); }},
        SetterCase{"clips", [](View& v) { v.setClipsToBounds(true); }},
        SetterCase{"tint", [](View& v) { v.setTintColor(kit::Color::black()); }},
        SetterCase{"cornerRadius", [](View& v) { v.layer().setCornerRadius(4); }},
        SetterCase{"border", [](View& v) { v.layer().setBorderWidth(2); }},
        SetterCase{"shadow", [](View& v) { v.layer().setShadowOpacity(0.3); }},
        SetterCase{"maskedCorners",
                   [](View& v) {
                     v.layer().setMaskedCorners({true, false, true, false});
                   }}),
    [](const testing::TestParamInfo<SetterCase>& param) { return std::string(param.param.name); });

// Adding a subview and removing it each mark the display dirty, even though no property setter is
// called.
TEST_F(ViewTest, HierarchyChangesDirtyTheDisplay) {
  auto root = named("root");
  auto child = named("child");
  kit::Display::clear();
  root->addSubview(child);
  EXPECT_TRUE(kit::Display::isDirty());
  kit::Display::clear();
  child->removeFromSuperview();
  EXPECT_TRUE(kit::Display::isDirty());
}

TEST_F(ViewTest, LayerForwardsToTheView) {
  auto view = named("view");
  // The layer's masksToBounds is the view's clipsToBounds, and the layer's opacity on the next
  // lines is the view's alpha.
  view->layer().setMasksToBounds(true);
  EXPECT_TRUE(view->clipsToBounds());
  view->layer().setOpacity(0.25);
  EXPECT_DOUBLE_EQ(view->alpha(), 0.25);
  view->layer().setCornerRadius(-3);  // never negative
  EXPECT_DOUBLE_EQ(view->layer().cornerRadius(), 0);
  // An alpha above 1 is clamped to 1.
  view->setAlpha(7);
  EXPECT_DOUBLE_EQ(view->alpha(), 1);
}

}  // namespace
