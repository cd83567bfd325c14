/*
 * Keeps a stack of child controllers and shows the top one's view in a content view under a
 * NavigationBar, moving between them through a single Transition record. Push, pop, pop-to-root
 * and the edge swipe all go through beginTransition, which adds the arriving view, inserts a
 * dimming layer and starts the appearance callbacks. Either an animation or the swipe handler
 * later calls finishTransition, which strips the content view back to the top view, ends the
 * appearance calls and refreshes the bar and chrome. Until the view loads, stack edits only adjust
 * the stack and child links, and loadView later adds whatever is on top. A static list of live
 * controllers lets a new class-wide appearance restyle bars already shown.
 */
#include "kit/ui/NavigationController.h"

#include <algorithm>

#include "kit/foundation/Console.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"
#include "kit/ui/Window.h"
#include "kit/ui/WindowPresenter.h"

namespace kit {

// One push or pop on its way: who leaves, who arrives, the dimming layer between them.
struct NavigationController::Transition {
  // Null when a push starts from an empty stack, so every use of `from` is checked.
  std::shared_ptr<ViewController> from;
  std::shared_ptr<ViewController> to;
  Direction direction = Direction::push;
  // A black layer placed just above the covered view; placeTransitionViews sets its alpha from the
  // progress.
  std::shared_ptr<View> dimming;
  bool interactive = false;
  bool animated = false;
  // Copied from transitionCount_ so that an animation's completion can tell whether its transition
  // is still the one running.
  int id = 0;
};

namespace {

// Swipes flicked faster than this (points per second) decide by their direction alone.
constexpr double kFlickVelocity = 500;

// Where `view`'s top edge is in the window once transforms are undone: a presented stack
// is laid out while it still sits below the screen, ready to slide up.
double restingTop(const View& view) {
  // Sums each ancestor's top edge (center.y minus half its height), less its superview's bounds
  // origin; transforms are ignored. Example: a root whose center.y is 1266 with height 844 rests
  // at 844, below the screen.
  double top = 0;
  for (const View* v = &view; v; v = v->superview()) {
    top += v->center().y - v->bounds().height() / 2;
    if (v->superview()) top -= v->superview()->bounds().minY();
  }
  return top;
}

// Shared by every controller that has no appearance_ of its own.
NavigationBarAppearance& classAppearance() {
  static NavigationBarAppearance appearance;
  return appearance;
}

// Live navigation controllers, so a new class-wide look reaches bars already on screen.
std::vector<NavigationController*>& liveControllers() {
  // Raw pointers: the constructor adds `this` and the destructor erases it, so the list never
  // outlives an entry.
  static std::vector<NavigationController*> controllers;
  return controllers;
}

}  // namespace

NavigationController::NavigationController() {
  liveControllers().push_back(this);
}

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
    : NavigationController() {
  // A null root leaves the stack empty.
  if (root) setViewControllers({std::move(root)});
}

NavigationController::~NavigationController() {
  std::erase(liveControllers(), this);
}

// --- appearance

const NavigationBarAppearance& NavigationController::defaultAppearance() {
  return classAppearance();
}

void NavigationController::setDefaultAppearance(const NavigationBarAppearance& appearance) {
  classAppearance() = appearance;
  // Controllers with their own appearance_ keep it, because appearance() prefers theirs.
  for (NavigationController* controller : liveControllers()) controller->applyAppearance();
}

const NavigationBarAppearance& NavigationController::appearance() const {
  return appearance_ ? *appearance_ : classAppearance();
}

void NavigationController::setAppearance(std::optional<NavigationBarAppearance> appearance) {
  appearance_ = std::move(appearance);
  applyAppearance();
}

void NavigationController::applyAppearance() {
  if (bar_) bar_->setAppearance(appearance());
}

// --- view

NavigationBar& NavigationController::navigationBar() {
  // Called only to run loadView when needed, so that bar_ exists before it is dereferenced.
  view();
  return *bar_;
}

void NavigationController::loadView() {
  auto root = make<View>(Screen::main().bounds());
  root->setBackgroundColor(Color::whiteColor());
  contentView_ = make<View>();
  contentView_->setName("navigationContent");
  root->addSubview(contentView_);
  bar_ = make<NavigationBar>();
  root->addSubview(bar_);
  applyAppearance();

  // The handlers hold only a weak pointer, so they do not keep the controller alive; each one does
  // nothing once the controller is gone.
  std::weak_ptr<ViewController> weak = weak_from_this();
  bar_->setBackAction([weak] {
    auto self = std::static_pointer_cast<NavigationController>(weak.lock());
    // A tap at the root or during a transition does nothing.
    if (self && self->stack_.size() > 1 && !self->isTransitioning()) {
      self->popViewController(true);
    }
  });
  backSwipe_ = std::make_shared<ScreenEdgePanGestureRecognizer>([weak](GestureRecognizer& pan) {
    auto self = std::static_pointer_cast<NavigationController>(weak.lock());
    if (self) self->handleBackSwipe(static_cast<ScreenEdgePanGestureRecognizer&>(pan));
  });
  // The swipe can only begin when canGoBack allows it.
  backSwipe_->setShouldBegin([weak] {
    auto self = std::static_pointer_cast<NavigationController>(weak.lock());
    return self && self->canGoBack();
  });
  root->addGestureRecognizer(backSwipe_);
  root->setLayoutHandler([weak](View& view) {
    auto self = std::static_pointer_cast<NavigationController>(weak.lock());
    if (self) self->layoutContent(view);
  });
  setView(root);

  // setNavigationBarHidden may have changed barHidden_ before the view loaded.
  bar_->setHidden(barHidden_);
  // Only the top view goes into the tree, matching the state that holds between transitions.
  if (auto top = stack_.empty() ? nullptr : stack_.back()) {
    contentView_->addSubview(top->viewPointer());
  }
  updateNavigationBar();
}

double NavigationController::barTopInset() const {
  if (!isViewLoaded()) return Screen::main().safeAreaInsets().top;
  View& root = const_cast<NavigationController*>(this)->view();
  Window* window = root.window();
  const double safeTop =
      window ? window->safeAreaInsets().top : Screen::main().safeAreaInsets().top;
  // Keeps only the part of the safe area the root still sits under. Example: a safe top of 47 with
  // the root resting at 0 gives 47; a root resting at 60 gives max(0, -13) = 0.
  return std::max(0.0, safeTop - restingTop(root));
}

Rect NavigationController::contentFrame() const {
  const Rect bounds = const_cast<NavigationController*>(this)->view().bounds();
  if (barHidden_) return bounds;
  const double barHeight = NavigationBar::heightFor(barTopInset());
  // Example: bounds 390×844 and an inset of 47 give a bar 91 tall and content (0, 91, 390, 753);
  // the height never goes below 0.
  return Rect::make(0, barHeight, bounds.width(), std::max(0.0, bounds.height() - barHeight));
}

void NavigationController::layoutContent(View& root) {
  const double topInset = barTopInset();
  const double barHeight = NavigationBar::heightFor(topInset);
  bar_->setTopInset(topInset);
  // A hidden bar sits above the root by its own height, so an animated layout slides it up out of
  // view.
  bar_->setFrame(Rect::make(0, barHidden_ ? -barHeight : 0, root.bounds().width(), barHeight));
  contentView_->setFrame(contentFrame());
  const Rect content = contentView_->bounds();
  for (auto& controller : stack_) {
    if (controller->isViewLoaded() && controller->view().superview() == contentView_.get()) {
      controller->layoutView(content);
    }
  }
  // During a pop, `from` has already left stack_, so the loop above skipped it.
  if (transition_ && transition_->from->isViewLoaded() &&
      transition_->from->view().superview() == contentView_.get()) {
    transition_->from->layoutView(content);
  }
  if (transition_) transition_->dimming->setFrame(content);
}

// --- the stack

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers) {
  std::erase(controllers, nullptr);
  // A running transition is completed first, so its views and appearance calls settle before the
  // stack is replaced.
  if (transition_) finishTransition(true);
  auto oldTop = stack_.empty() ? nullptr : stack_.back();
  // Iterates over a copy, because removeFromParent may change the children while stack_ is still
  // old.
  for (auto& old : std::vector(stack_)) {
    if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
      if (old->isViewLoaded() && old->view().superview() == contentView_.get()) {
        old->view().removeFromSuperview();
      }
      if (old->appearanceState() != Appearance::disappeared) old->setAppearance(false);
      old->removeFromParent();
    }
  }
  stack_ = std::move(controllers);
  for (auto& controller : stack_) addChild(controller);
  auto newTop = stack_.empty() ? nullptr : stack_.back();
  // If the top is unchanged, or the view is not loaded, no views are swapped; loadView adds the
  // top later.
  if (!isViewLoaded() || newTop == oldTop) {
    if (isViewLoaded()) updateNavigationBar();
    return;
  }
  if (oldTop && oldTop->isViewLoaded() && oldTop->view().superview() == contentView_.get()) {
    oldTop->view().removeFromSuperview();
    // Controllers that stay in the stack but lose the top are made to disappear.
    oldTop->setAppearance(false);
  }
  if (newTop) {
    contentView_->addSubview(newTop->viewPointer());
    newTop->matchAppearanceOf(*this);
  }
  updateNavigationBar();
  refreshChrome();
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller,
                                              bool animated) {
  // Rejects null, a controller that already has a parent or was presented, and a duplicate.
  if (!controller || controller->parent() || controller->presentingViewController() ||
      std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
    console::log("navigation: the controller is already shown; not pushed");
    return;
  }
  auto from = stack_.empty() ? nullptr : stack_.back();
  // A child before its view loads: viewDidLoad may already ask for its navigation controller.
  addChild(controller);
  stack_.push_back(controller);
  // Without a view only the stack changes; loadView shows the new top.
  if (!isViewLoaded()) return;
  beginTransition(from, controller, Direction::push, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated) {
  // The root is never popped; nothing is returned.
  if (stack_.size() < 2) return nullptr;
  if (transition_) finishTransition(true);
  auto from = stack_.back();
  stack_.pop_back();
  // With no view to animate, the popped controller leaves its parent right away.
  if (!isViewLoaded()) {
    from->removeFromParent();
    return from;
  }
  beginTransition(from, stack_.back(), Direction::pop, animated);
  return from;
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewController(
    bool animated) {
  if (stack_.size() < 2) return {};
  if (transition_) finishTransition(true);
  // Bottom first. Example: [A, B, C, D] returns [B, C, D] and animates from D to A.
  std::vector<std::shared_ptr<ViewController>> popped(stack_.begin() + 1, stack_.end());
  auto from = stack_.back();
  stack_.resize(1);
  // The ones between were covered already: they leave without a transition of their own.
  for (auto& controller : popped) {
    // `from` stays a child until finishTransition, because its view is still on screen during the
    // slide.
    if (controller != from) controller->removeFromParent();
  }
  if (!isViewLoaded()) {
    from->removeFromParent();
    return popped;
  }
  beginTransition(from, stack_.front(), Direction::pop, animated);
  return popped;
}

// --- transitions

void NavigationController::beginTransition(const std::shared_ptr<ViewController>& from,
                                           const std::shared_ptr<ViewController>& to,
                                           Direction direction, bool animated, bool interactive) {
  if (transition_) finishTransition(true);
  const bool onScreen = appearanceState() == Appearance::appeared;
  // The animation runs only when the controller is on screen and there is a view to leave.
  animated = animated && onScreen && from;

  View& toView = to->view();  // viewDidLoad runs here (it may hide the bar)
  const Rect content = contentView_->bounds();
  // Clears any offset left by an earlier transition without animating it.
  performWithoutAnimation([&] { toView.setTransform(AffineTransform::identity()); });
  toView.setHidden(false);
  // A push puts `to` on top; a pop puts it at index 0 under the leaving view, unless that view is
  // not in the content view.
  if (direction == Direction::push || !from || !from->isViewLoaded() ||
      from->view().superview() != contentView_.get()) {
    contentView_->addSubview(to->viewPointer());
  } else {
    contentView_->insertSubview(to->viewPointer(), 0);
  }
  to->layoutView(content);

  transition_ = std::make_unique<Transition>();
  transition_->from = from;
  transition_->to = to;
  transition_->direction = direction;
  transition_->animated = animated;
  transition_->interactive = interactive;
  transition_->id = ++transitionCount_;
  transition_->dimming = make<View>(content);
  transition_->dimming->setBackgroundColor(Color::black());
  transition_->dimming->setAlpha(0);
  transition_->dimming->setUserInteractionEnabled(false);
  // Example pop: subviews [to, from] give lower = to at index 0, so the dimming goes in at 1,
  // between the two views.
  if (from && from->isViewLoaded() && from->view().superview() == contentView_.get()) {
    View& lower = direction == Direction::push ? from->view() : toView;
    auto& subviews = contentView_->subviews();
    const auto lowerAt = std::find_if(subviews.begin(), subviews.end(),
                                      [&](const auto& view) { return view.get() == &lower; });
    contentView_->insertSubview(transition_->dimming, (lowerAt - subviews.begin()) + 1);
  }

  // Appearance begins here and ends in finishTransition.
  if (onScreen) {
    if (from) from->beginAppearance(false, animated);
    to->beginAppearance(true, animated);
  } else {
    // Off screen, `from` disappears at once and `to` takes on this controller's state.
    if (from && from->appearanceState() != Appearance::disappeared) from->setAppearance(false);
    to->matchAppearanceOf(*this);
  }
  refreshChrome();
  // transition_ stays open; handleBackSwipe drives the views and then finishes it.
  if (interactive) {
    // The finger drives the views; the bar changes only once the swipe commits.
    performWithoutAnimation([this] { placeTransitionViews(0); });
    return;
  }
  if (!animated) {
    updateNavigationBar();
    finishTransition(true);
    return;
  }
  // The bar cross-dissolves to the new item while the views slide.
  transitionCrossDissolve(*bar_, kTransitionDuration, [this] { updateNavigationBar(); });
  // The start positions are set without animation, so only the move to progress 1 is animated.
  performWithoutAnimation([this] { placeTransitionViews(0); });
  animateTransition(1, kTransitionDuration, true, AnimationCurve::easeInOut);
}

void NavigationController::animateTransition(double progress, double duration, bool completes,
                                             AnimationCurve curve) {
  // If the transition is finished or replaced before the animation ends, the id no longer matches
  // and the completion does nothing.
  const int running = transition_->id;
  std::weak_ptr<ViewController> weak = weak_from_this();
  AnimationOptions options;
  options.curve = curve;
  animate(
      duration, [this, progress] { placeTransitionViews(progress); },
      [weak, running, completes](bool) {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        if (self && self->transition_ && self->transition_->id == running) {
          self->finishTransition(completes);
        }
      },
      options);
}

// Example push at width 390 and progress 0.5: the arriving view is at x 195, the covered one at
// -390 × 1/3 × 0.5 = -65, and the dimming alpha is 0.05.
void NavigationController::placeTransitionViews(double progress) {
  if (!transition_) return;
  const double width = contentView_->bounds().width();
  const bool push = transition_->direction == Direction::push;
  // The arriving view of a push and the leaving view of a pop travel across the whole
  // width on top; the view under them moves a third and dims.
  const double upperOffset = push ? width * (1 - progress) : width * progress;
  const double lowerShift = push ? progress : 1 - progress;
  ViewController* upper = push ? transition_->to.get() : transition_->from.get();
  ViewController* lower = push ? transition_->from.get() : transition_->to.get();
  if (upper && upper->isViewLoaded()) {
    upper->view().setTransform(AffineTransform::translation(upperOffset, 0));
  }
  if (lower && lower->isViewLoaded()) {
    lower->view().setTransform(AffineTransform::translation(-width * kParallax * lowerShift, 0));
  }
  transition_->dimming->setAlpha(kDimming * lowerShift);
}

void NavigationController::finishTransition(bool completed) {
  // transition_ is cleared before any callbacks run, so a call back into this controller sees no
  // transition.
  auto transition = std::move(transition_);
  if (!transition) return;
  // Only a cancelled swipe gets here: `from` is still top of the stack, so the appearance calls
  // are reversed.
  if (!completed) {
    // A back swipe let go too early: the top stays, the one under it goes away again.
    transition->to->beginAppearance(false, true);
    transition->from->beginAppearance(true, true);
  }
  // Removes every view but the top one: `to` after a cancelled swipe, `from` after a completed
  // pop.
  settleViews();
  transition->dimming->removeFromSuperview();
  if (transition->from) transition->from->endAppearance();
  transition->to->endAppearance();
  // Only a controller that has left the stack loses its parent; after a cancel `from` is still in
  // it.
  if (transition->from &&
      std::find(stack_.begin(), stack_.end(), transition->from) == stack_.end()) {
    transition->from->removeFromParent();
  }
  updateNavigationBar();
  refreshChrome();
}

void NavigationController::settleViews() {
  // Between transitions only the top controller's view is in the tree.
  ViewController* top = topViewController();
  // Iterates over a copy, because removing a subview changes the list.
  for (auto& subview : std::vector(contentView_->subviews())) {
    const bool isTop = top && top->isViewLoaded() && subview.get() == &top->view();
    performWithoutAnimation([&] { subview->setTransform(AffineTransform::identity()); });
    if (!isTop) subview->removeFromSuperview();
  }
}

// --- back swipe

bool NavigationController::canGoBack() const {
  // The swipe also needs the bar showing and the controller fully appeared.
  return stack_.size() > 1 && !transition_ && !barHidden_ &&
         appearanceState() == Appearance::appeared;
}

void NavigationController::handleBackSwipe(ScreenEdgePanGestureRecognizer& pan) {
  // The width is floored at 1 so the division below cannot be by zero.
  const double width = std::max(1.0, contentView_->bounds().width());
  const double progress = std::clamp(pan.translation().x / width, 0.0, 1.0);
  switch (pan.state()) {
    case GestureState::began: {
      if (!canGoBack()) return;
      auto from = stack_.back();
      auto to = stack_[stack_.size() - 2];
      beginTransition(from, to, Direction::pop, true, true);
      return;
    }
    case GestureState::changed:
      if (transition_ && transition_->interactive) {
        performWithoutAnimation([&] { placeTransitionViews(progress); });
      }
      return;
    case GestureState::ended:
    case GestureState::cancelled: {
      if (!transition_ || !transition_->interactive) return;
      const double velocity = pan.velocity().x;
      // Example at width 390: released at 234 (0.6) with velocity 0 commits; at 0.3 with +600 it
      // commits; at 0.7 with -600 it goes back. A cancelled gesture never commits.
      const bool commit =
          pan.state() == GestureState::ended &&
          (velocity > kFlickVelocity || (progress > 0.5 && velocity > -kFlickVelocity));
      // Later `changed` events no longer move the views once the finger lets go.
      transition_->interactive = false;
      if (commit) {
        // The stack shrinks only on commit, so the bar's new item and finishTransition's removal
        // both see the controller gone.
        stack_.pop_back();
        transitionCrossDissolve(*bar_, kTransitionDuration * (1 - progress),
                                [this] { updateNavigationBar(); });
        refreshChrome();
      }
      // Only the remaining part of the slide is animated. Example: a commit at 0.6 takes 0.35 ×
      // 0.4 = 0.14 s, with 0.05 s as the least.
      const double remaining = kTransitionDuration * (commit ? 1 - progress : progress);
      animateTransition(commit ? 1 : 0, std::max(0.05, remaining), commit, AnimationCurve::easeOut);
      return;
    }
    case GestureState::possible:
    case GestureState::failed:
      return;
  }
}

// --- the bar

void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  if (hidden == barHidden_) return;
  barHidden_ = hidden;
  if (!isViewLoaded()) return;
  // While the bar is hidden, the status bar style follows the top controller, so the chrome is
  // refreshed at once.
  refreshChrome();  // the status bar style follows the top controller while the bar is hidden
  // A bar being shown is unhidden first, so it can be seen while it slides down.
  if (!hidden) bar_->setHidden(false);
  View& root = view();
  // Without a window there is nothing to animate, so the change is made directly.
  if (!animated || !root.window()) {
    bar_->setHidden(hidden);
    root.setNeedsLayout();
    return;
  }
  std::weak_ptr<ViewController> weak = weak_from_this();
  animate(
      kBarAnimationDuration,
      [&root] {
        root.setNeedsLayout();
        root.layoutIfNeeded();
      },
      [weak](bool) {
        auto self = std::static_pointer_cast<NavigationController>(weak.lock());
        // The bar is hidden only if it was not shown again while it slid away.
        if (self && self->barHidden_) self->bar_->setHidden(true);
      });
}

void NavigationController::updateNavigationBar() {
  if (!bar_) return;
  ViewController* top = topViewController();
  // During a back swipe the leaving controller is still the top of the stack.
  bar_->setItem(top ? top->navigationItem() : NavigationItem{}, stack_.size() > 1);
}

// --- chrome

ViewController* NavigationController::childViewControllerForStatusBarHidden() const {
  return topViewController();
}

ViewController* NavigationController::childViewControllerForStatusBarStyle() const {
  // The bar's look sets the style while it shows; without it the screen decides.
  return barHidden_ ? topViewController() : nullptr;
}

ViewController* NavigationController::childViewControllerForHomeIndicatorAutoHidden() const {
  return topViewController();
}

void NavigationController::refreshChrome() {
  // Does nothing when no presenter is found for this controller.
  if (auto* presenter = WindowPresenter::forController(*this)) presenter->refreshChrome();
}

}  // namespace kit
