// Controllers in a window: lazy views, the appearance calls of modal presentation and
// dismissal, the modal chain, and the chrome preferences the window draws.

#include <gtest/gtest.h>

#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/WindowPresenter.h"
#include "tests/kit/ui/ControllerFixture.h"

namespace ui_test {
namespace {

using kit::StatusBarStyle;

class ViewControllerTest : public ControllerFixture {
 protected:
  /// root <- a <- b, both presented and settled; the log cleared.
  void presentTwoModals() {
    showRoot(root_);
    root_->present(a_, true);
    advance(1);
    a_->present(b_, true);
    advance(1);
    // Clearing the log leaves only the calls made by the test's own action.
    log_->clear();
  }

 public:  // the table of cases below reaches them through the fixture
  std::shared_ptr<RecordingController> root_ = recorder("root");
  std::shared_ptr<RecordingController> a_ = recorder("a");
  std::shared_ptr<RecordingController> b_ = recorder("b");
};

TEST_F(ViewControllerTest, LoadsItsViewOnFirstUseSizedToTheScreen) {
  auto controller = recorder("c");
  EXPECT_FALSE(controller->isViewLoaded());
  kit::View& view = controller->view();
  EXPECT_EQ(view.frame(), kit::Screen::main().bounds());
  // A second view() call loads nothing more, so only one didLoad is logged.
  controller->view();
  EXPECT_EQ(takeLog(), (CallLog{"c didLoad"}));

  auto scene = kit::make<kit::View>(kit::Rect::make(0, 0, 10, 10));
  auto built = recorder("built");
  // A view supplied through setView is returned as is, and still produces a single didLoad on
  // first use.
  built->setView(scene);
  EXPECT_EQ(&built->view(), scene.get());
  EXPECT_EQ(takeLog(), (CallLog{"built didLoad"}));
}

TEST_F(ViewControllerTest, RootAppearsWhenInstalled) {
  // Installing a root with no animation logs load, willAppear and didAppear before returning.
  kit::setRootViewController(*window_, root_);
  EXPECT_EQ(takeLog(), (CallLog{"root didLoad", "root willAppear", "root didAppear"}));
  EXPECT_EQ(kit::rootViewController(*window_), root_.get());
  EXPECT_EQ(root_->view().window(), window_.get());
  EXPECT_EQ(kit::topMostViewController(), root_.get());
}

TEST_F(ViewControllerTest, PresentSlidesUpFromBelowAndAppearsWhenItArrives) {
  showRoot(root_);
  int completions = 0;
  root_->present(a_, true, [&] { ++completions; });
  // The will-calls and the view's insertion into the window happen at once. The did-calls wait for
  // the slide.
  EXPECT_EQ(takeLog(), (CallLog{"a didLoad", "root willDisappear", "a willAppear"}));
  EXPECT_EQ(a_->view().superview(), &window_->rootView());
  EXPECT_EQ(root_->presentedViewController(), a_);
  EXPECT_EQ(a_->presentingViewController(), root_.get());

  advance(kit::WindowPresenter::kPresentDuration / 2);
  const double y = onScreen(a_->view()).minY();
  // Halfway through, the view's top lies strictly between 0 and 667, so it is still moving.
  EXPECT_GT(y, 0);
  EXPECT_LT(y, 667);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(log_->empty());

  advance(kit::WindowPresenter::kPresentDuration);
  EXPECT_EQ(takeLog(), (CallLog{"root didDisappear", "a didAppear"}));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(onScreen(a_->view()).minY(), 0);
  // Covered by a full-screen modal, the root is not drawn any more.
  EXPECT_TRUE(root_->view().isHidden());
}

TEST_F(ViewControllerTest, PresentWithoutAnimationFinishesAtOnce) {
  showRoot(root_);
  int completions = 0;
  root_->present(a_, false, [&] { ++completions; });
  // Without animation, all five calls and the completion run inside present.
  EXPECT_EQ(takeLog(), (CallLog{"a didLoad", "root willDisappear", "a willAppear",
                                "root didDisappear", "a didAppear"}));
  EXPECT_EQ(completions, 1);
}

TEST_F(ViewControllerTest, OverFullScreenLeavesThePresenterOnScreen) {
  showRoot(root_);
  a_->setModalPresentationStyle(kit::ModalPresentationStyle::overFullScreen);
  root_->present(a_, true);
  advance(1);
  // With overFullScreen the presenter gets no disappearance calls, and its view stays visible.
  EXPECT_EQ(takeLog(), (CallLog{"a didLoad", "a willAppear", "a didAppear"}));
  EXPECT_FALSE(root_->view().isHidden());
}

TEST_F(ViewControllerTest, PresentingFromACoveredControllerGoesOverTheTop) {
  showRoot(root_);
  root_->present(a_, false);
  // The root is already covered by a, so b is presented by a and goes on top of it.
  root_->present(b_, false);
  EXPECT_EQ(b_->presentingViewController(), a_.get());
  EXPECT_EQ(kit::topMostViewController(), b_.get());
  EXPECT_TRUE(a_->view().isHidden());
  EXPECT_TRUE(root_->view().isHidden());
}

TEST_F(ViewControllerTest, TopMostFollowsThePresentedChain) {
  EXPECT_EQ(kit::topMostViewController(), nullptr);
  presentTwoModals();
  EXPECT_EQ(kit::topMostViewController(), b_.get());
  EXPECT_EQ(a_->presentedViewController(), b_);
  EXPECT_EQ(b_->presentingViewController(), a_.get());
}

TEST_F(ViewControllerTest, DismissFromTheRootClosesTheWholeStackAfterTheSlide) {
  presentTwoModals();
  int completions = 0;
  root_->dismiss(true, [&] { ++completions; });
  // Only the visible modal leaves; a was covered and has disappeared already.
  EXPECT_EQ(takeLog(), (CallLog{"b willDisappear", "root willAppear"}));
  EXPECT_EQ(kit::topMostViewController(), root_.get());
  EXPECT_FALSE(root_->view().isHidden());
  // a leaves the view tree at once, while b stays until its slide ends.
  EXPECT_EQ(a_->view().superview(), nullptr);

  advance(kit::WindowPresenter::kDismissDuration / 2);
  EXPECT_GT(onScreen(b_->view()).minY(), 0);
  EXPECT_EQ(completions, 0);

  advance(kit::WindowPresenter::kDismissDuration);
  EXPECT_EQ(takeLog(), (CallLog{"b didDisappear", "root didAppear"}));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(b_->view().superview(), nullptr);
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  EXPECT_EQ(a_->presentingViewController(), nullptr);
  EXPECT_EQ(b_->presentingViewController(), nullptr);

  // Advancing well past the slide checks that the completion runs only once.
  advance(5);
  EXPECT_EQ(completions, 1);
}

TEST_F(ViewControllerTest, DismissCalledOnThePresentedGoesThroughItsPresenter) {
  struct Case {
    const char* name;
    std::function<void(ViewControllerTest&)> dismiss;
    CallLog calls;
    const char* top;
  };
  const std::vector<Case> cases = {
      {"on b",
       [](auto& t) { t.b_->dismiss(false); },
       {"b willDisappear", "a willAppear", "b didDisappear", "a didAppear"},
       "a"},
      {"on a (its own presented goes)",
       [](auto& t) { t.a_->dismiss(false); },
       {"b willDisappear", "a willAppear", "b didDisappear", "a didAppear"},
       "a"},
      {"on root",
       [](auto& t) { t.root_->dismiss(false); },
       {"b willDisappear", "root willAppear", "b didDisappear", "root didAppear"},
       "root"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh controllers for each case mean no case starts from a stack the previous case
    // dismissed.
    root_ = recorder("root");
    a_ = recorder("a");
    b_ = recorder("b");
    presentTwoModals();
    c.dismiss(*this);
    EXPECT_EQ(takeLog(), c.calls);
    // The cast holds because every controller stacked here comes from recorder().
    auto* top = static_cast<RecordingController*>(kit::topMostViewController());
    EXPECT_EQ(top->name(), c.top);
  }
}

TEST_F(ViewControllerTest, DismissWithNothingPresentedStillCompletes) {
  showRoot(root_);
  int completions = 0;
  root_->dismiss(true, [&] { ++completions; });
  // An animated dismiss with nothing presented still completes at once and logs no calls.
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(log_->empty());
}

TEST_F(ViewControllerTest, PresentingIsRefusedForShownControllersAndFromOffScreen) {
  showRoot(root_);
  root_->present(a_, false);
  // a may present neither root, which is already shown, nor itself.
  a_->present(root_, false);
  a_->present(a_, false);
  EXPECT_EQ(a_->presentedViewController(), nullptr);
  // A controller that is not on screen has nothing to present over.
  auto stranger = recorder("stranger");
  stranger->present(b_, false);
  EXPECT_EQ(stranger->presentedViewController(), nullptr);
  EXPECT_EQ(b_->presentingViewController(), nullptr);
  EXPECT_EQ(kit::topMostViewController(), a_.get());
}

TEST_F(ViewControllerTest, ChromeFollowsTheTopControllerAndIsReReadOnRequest) {
  root_->statusBarStyle = StatusBarStyle::darkContent;
  a_->statusBarHidden = true;
  a_->statusBarStyle = StatusBarStyle::lightContent;
  a_->homeIndicatorHidden = true;
  showRoot(root_);
  // The fields read as status bar hidden, status bar style, and home indicator auto-hidden, as the
  // checks on each of them below show.
  EXPECT_EQ(window_->chrome(), (kit::ChromePreferences{false, StatusBarStyle::darkContent, false}));

  root_->present(a_, true);
  // An animated present takes the new top controller's preferences at its start, not when the
  // slide ends.
  EXPECT_EQ(window_->chrome(), (kit::ChromePreferences{true, StatusBarStyle::lightContent, true}));

  // A changed preference shows only once the controller asks for it to be read again.
  a_->statusBarHidden = false;
  a_->homeIndicatorHidden = false;
  EXPECT_TRUE(window_->chrome().statusBarHidden);
  a_->setNeedsStatusBarAppearanceUpdate();
  EXPECT_FALSE(window_->chrome().statusBarHidden);
  EXPECT_TRUE(window_->chrome().homeIndicatorAutoHidden);
  a_->setNeedsUpdateOfHomeIndicatorAutoHidden();
  EXPECT_FALSE(window_->chrome().homeIndicatorAutoHidden);

  // The dismissal restores root's style at once. The following advance runs the slide to its end.
  a_->dismiss(true);
  EXPECT_EQ(window_->chrome().statusBarStyle, StatusBarStyle::darkContent);
  advance(1);
}

TEST_F(ViewControllerTest, ReplacingTheRootClosesWhatWasPresentedOverIt) {
  presentTwoModals();
  auto next = recorder("next");
  // Replacing the root closes the presented stack. Only b, the visible controller, logs
  // disappearance calls, and the old root's view leaves the window.
  kit::setRootViewController(*window_, next);
  EXPECT_EQ(takeLog(), (CallLog{"next didLoad", "b willDisappear", "next willAppear",
                                "b didDisappear", "next didAppear"}));
  EXPECT_EQ(kit::topMostViewController(), next.get());
  EXPECT_EQ(root_->view().superview(), nullptr);
}

/// A launch screen: once it has appeared it hands the window to the next controller.
class HandingOverController : public RecordingController {
 public:
  HandingOverController(std::shared_ptr<CallLog> log, kit::Window& window,
                        std::shared_ptr<kit::ViewController> next)
      : RecordingController("launch", std::move(log)), window_(window), next_(std::move(next)) {}
  // The base call comes first, so "launch didAppear" is logged before the handover begins.
  void viewDidAppear(bool animated) override {
    RecordingController::viewDidAppear(animated);
    kit::setRootViewController(window_, next_);
  }

 private:
  kit::Window& window_;
  std::shared_ptr<kit::ViewController> next_;
};

TEST_F(ViewControllerTest, ARootThatHandsTheWindowOverWhileAppearingIsFreedAfterwards) {
  auto next = recorder("next");
  auto launch = std::make_shared<HandingOverController>(log_, *window_, next);
  launch->addChild(recorder("child"));
  std::weak_ptr<kit::ViewController> launchWatch = launch;
  // After the move the window holds the only strong reference. So once it hands the window over,
  // the launch controller is freed even though the handover began inside its own viewDidAppear.
  kit::setRootViewController(*window_, std::move(launch));  // the window owns it alone

  EXPECT_TRUE(launchWatch.expired());
  EXPECT_EQ(kit::rootViewController(*window_), next.get());
  EXPECT_EQ(takeLog(), (CallLog{"launch didLoad", "launch willAppear", "launch didAppear",
                                "next didLoad", "launch willDisappear", "next willAppear",
                                "launch didDisappear", "next didAppear"}));
}

TEST_F(ViewControllerTest, ChildrenLinkToTheirParentWeakly) {
  auto parent = recorder("parent");
  auto child = recorder("child");
  parent->addChild(child);
  EXPECT_EQ(child->parent(), parent.get());
  EXPECT_EQ(&child->rootAncestor(), parent.get());
  parent.reset();
  // The child's parent link does not keep the parent alive, so it reads null once the parent is
  // released.
  EXPECT_EQ(child->parent(), nullptr);
}

}  // namespace
}  // namespace ui_test
