#pragma once
// A stack of controllers under a navigation bar. Pushing slides the new view in from the
// right while the old one moves left by a third and dims; popping runs the same backwards.
// The bar's back chevron and a swipe from the left edge (while the bar shows) pop the top
// controller; the swipe follows the finger and goes back only when released past half the
// width or flicked. Content sits below the bar (status bar band + 44 points) unless the
// bar is hidden.
//
// The bar's look is a NavigationBarAppearance: the class-wide default (which the app's
// navigation style sets once) unless a controller sets its own. Only the top controller's
// view is in the view tree between transitions.

#include <memory>
#include <optional>
#include <vector>

#include "kit/ui/Animation.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/ViewController.h"

namespace kit {

class ScreenEdgePanGestureRecognizer;

class NavigationController : public ViewController {
 public:
  static constexpr double kTransitionDuration = 0.35;
  static constexpr double kBarAnimationDuration = 0.25;
  /// How far the covered view moves left (a fraction of the width) and how dark it gets.
  static constexpr double kParallax = 1.0 / 3.0;
  static constexpr double kDimming = 0.1;

  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> root);
  ~NavigationController() override;
  std::string className() const override { return "NavigationController"; }

  // the stack
  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
  ViewController* topViewController() const {
    return stack_.empty() ? nullptr : stack_.back().get();
  }
  /// Replaces the whole stack at once (no animation).
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
  void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
  /// Pops the top controller (never the root); returns it, or nothing.
  std::shared_ptr<ViewController> popViewController(bool animated);
  /// Pops everything above the root; returns what was popped, bottom first.
  std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
  /// True while a push or pop (or the back swipe) is under way.
  bool isTransitioning() const { return transition_ != nullptr; }

  // the bar
  NavigationBar& navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated);
  /// Shows the top controller's navigation item again (after it changed).
  void updateNavigationBar();

  // appearance
  static const NavigationBarAppearance& defaultAppearance();
  /// Sets the look of every navigation bar that has none of its own (bars shown now too).
  static void setDefaultAppearance(const NavigationBarAppearance& appearance);
  /// This controller's look: its own, else the class-wide default.
  const NavigationBarAppearance& appearance() const;
  void setAppearance(std::optional<NavigationBarAppearance> appearance);

  // chrome: the top controller decides, except the status bar style while the bar shows
  ViewController* childViewControllerForStatusBarHidden() const override;
  ViewController* childViewControllerForStatusBarStyle() const override;
  ViewController* childViewControllerForHomeIndicatorAutoHidden() const override;

  ViewController* visibleChildViewController() const override { return topViewController(); }

  void loadView() override;

 private:
  struct Transition;
  enum class Direction { push, pop };

  /// Shows `to` in place of `from`, with the slide when `animated`.
  void beginTransition(const std::shared_ptr<ViewController>& from,
                       const std::shared_ptr<ViewController>& to, Direction direction,
                       bool animated, bool interactive = false);
  /// Moves the running transition's views to `progress` over `duration`, then finishes it.
  void animateTransition(double progress, double duration, bool completes, AnimationCurve curve);
  void finishTransition(bool completed);
  /// Puts the views at `progress` (0 = start, 1 = end) of the running transition.
  void placeTransitionViews(double progress);
  void settleViews();
  void layoutContent(View& root);
  Rect contentFrame() const;
  double barTopInset() const;
  void applyAppearance();
  void handleBackSwipe(ScreenEdgePanGestureRecognizer& pan);
  bool canGoBack() const;
  void refreshChrome();

  std::vector<std::shared_ptr<ViewController>> stack_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<ScreenEdgePanGestureRecognizer> backSwipe_;
  std::unique_ptr<Transition> transition_;
  std::optional<NavigationBarAppearance> appearance_;
  bool barHidden_ = false;
  int transitionCount_ = 0;
};

}  // namespace kit
