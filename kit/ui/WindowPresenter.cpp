/*
 * Keeps, for each window, the chain of shown view controllers: a root, then each presented
 * controller linked through `presented_` and `presenting_`, plus `leaving_`, the views still
 * sliding away. `install` registers the presenter and hooks the window's chrome provider and its
 * root view's layout handler to it. `setRoot` swaps the whole chain, `present` stacks a controller
 * on the chain's top, and `dismiss` unlinks everything above a presenter at once. The finish steps
 * run the did-appear and did-disappear calls and hide views that a settled, covering presentation
 * hides. Status bar and home indicator preferences are read from the top of the chain.
 */
#include "kit/ui/WindowPresenter.h"

#include <algorithm>
#include <map>

#include "kit/foundation/Console.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

// Presenters by window. The window's root view owns each presenter; a window created later
// at the same address finds an expired entry, never a stale presenter.
std::map<const Window*, std::weak_ptr<WindowPresenter>>& presenters() {
  // Weak pointers: the registry never keeps a presenter alive, and `find` drops an entry once its
  // presenter is gone.
  static std::map<const Window*, std::weak_ptr<WindowPresenter>> registry;
  return registry;
}

// Follows a container's "ask my child instead" links to the controller that decides.
template <class Next>
const ViewController& deciding(const ViewController& controller, Next next) {
  // Calls the given member on each controller in turn and stops at the first one that returns
  // null; that controller decides.
  const ViewController* current = &controller;
  while (const ViewController* child = (current->*next)()) current = child;
  return *current;
}

bool coversWhatIsBelow(const ViewController& presented) {
  // Only overFullScreen leaves what is below it visible; every other style counts as covering.
  return presented.modalPresentationStyle() != ModalPresentationStyle::overFullScreen;
}

AffineTransform belowTheScreen(double height) {
  // Shifts a view down by one screen height, just past the bottom edge: presenting slides up from
  // here and dismissing slides down to it.
  return AffineTransform::translation(0, height);
}

}  // namespace

WindowPresenter::WindowPresenter(Window& window) : window_(window) {}

WindowPresenter& WindowPresenter::install(Window& window) {
  // A second install for the same window returns the existing presenter rather than adding hooks
  // again.
  if (auto* existing = find(window)) return *existing;
  auto presenter = std::make_shared<WindowPresenter>(window);
  presenters()[&window] = presenter;
  std::weak_ptr<WindowPresenter> weak = presenter;
  // Captures a weak pointer, so the provider falls back to default preferences once the presenter
  // is gone.
  window.setChromeProvider([weak] {
    auto alive = weak.lock();
    return alive ? alive->chrome() : ChromePreferences{};
  });
  // The layout handler owns the presenter, so it lives exactly as long as the root view.
  window.rootView().setLayoutHandler(
      [presenter](View& rootView) { presenter->layoutControllers(rootView); });
  return *presenter;
}

WindowPresenter* WindowPresenter::find(const Window& window) {
  auto& registry = presenters();
  auto found = registry.find(&window);
  if (found == registry.end()) return nullptr;
  auto presenter = found->second.lock();
  if (!presenter) {
    registry.erase(found);
    return nullptr;
  }
  return presenter.get();
}

// Finds the window through the outermost ancestor's view; if that view is not loaded or not in a
// window, the current window is used.
WindowPresenter* WindowPresenter::forController(const ViewController& controller) {
  const ViewController& outer = controller.rootAncestor();
  Window* window = nullptr;
  if (outer.isViewLoaded()) window = const_cast<ViewController&>(outer).view().window();
  if (!window) window = Window::current();
  return window ? find(*window) : nullptr;
}

Rect WindowPresenter::screenBounds() const {
  return Screen::main().bounds();
}

// --- root

void WindowPresenter::setRoot(std::shared_ptr<ViewController> root) {
  // Setting the same root does nothing; a null root empties the window.
  if (root == root_) return;
  if (root && (root->parent() || root->presentingViewController())) {
    console::log("window: " + root->className() + " is already shown elsewhere; not made root");
    return;
  }
  // The old root goes with everything presented over it, in the usual order: the leaving
  // ones will-disappear, the new root will-appear, then the did-calls.
  std::vector<std::shared_ptr<ViewController>> leaving;
  // `chain()` runs from the root upward; inserting at the front puts the top controller first in
  // `leaving`.
  for (ViewController* controller : chain())
    leaving.insert(leaving.begin(), controller->shared_from_this());
  for (auto& controller : leaving) {
    controller->presenting_ = nullptr;
    controller->presented_ = nullptr;
  }
  // Views still sliding from an earlier dismiss are no longer laid out once the root changes.
  leaving_.clear();
  root_ = std::move(root);
  if (root_) {
    View& view = root_->view();
    // Without animation, so that a view left shifted below the screen by a dismiss comes back in
    // place at once.
    performWithoutAnimation([&] {
      view.setFrame(screenBounds());
      view.setTransform(AffineTransform::identity());
    });
    // `updateCoveredViews` may have hidden this view while something covered it.
    view.setHidden(false);
  }
  // The root's view replaces whatever the window showed.
  window_.setContentView(root_ ? root_->viewPointer() : nullptr);
  for (auto& controller : leaving) controller->beginAppearance(false, false);
  if (root_) root_->beginAppearance(true, false);
  for (auto& controller : leaving) controller->endAppearance();
  if (root_) root_->endAppearance();
  refreshChrome();
  window_.setNeedsDisplay();
}

ViewController* WindowPresenter::topMost() const {
  ViewController* top = root_.get();
  while (top && top->presented_) top = top->presented_.get();
  return top;
}

std::vector<ViewController*> WindowPresenter::chain() const {
  std::vector<ViewController*> controllers;
  for (ViewController* c = root_.get(); c; c = c->presented_.get()) controllers.push_back(c);
  return controllers;
}

// Views in `leaving_` are laid out too, so a sliding view keeps the window's size until it is
// removed.
void WindowPresenter::layoutControllers(View& rootView) {
  const Rect bounds = rootView.bounds();
  for (ViewController* controller : chain()) controller->layoutView(bounds);
  for (auto& controller : leaving_) controller->layoutView(bounds);
}

void WindowPresenter::updateCoveredViews() {
  const auto controllers = chain();
  bool covered = false;
  // Walks from the top down. Each view is hidden only by coverage found above it, never by its
  // own. Example: root A, B presented full screen and appeared, C over full screen above B: C and
  // B stay visible, and A is hidden by B.
  for (auto it = controllers.rbegin(); it != controllers.rend(); ++it) {
    ViewController& controller = **it;
    if (controller.isViewLoaded()) controller.view().setHidden(covered);
    const bool presentedAndSettled =
        controller.presenting_ &&
        controller.appearanceState() == ViewController::Appearance::appeared;
    if (presentedAndSettled && coversWhatIsBelow(controller)) covered = true;
  }
}

// --- present

void WindowPresenter::present(ViewController& from, std::shared_ptr<ViewController> controller,
                              bool animated, std::function<void()> completion) {
  // Refuses a null controller, a child controller, one already presented, and the root.
  if (!controller || controller->parent() || controller->presenting_ ||
      controller.get() == root_.get()) {
    console::log("present: the controller is already shown; nothing presented");
    return;
  }
  const auto controllers = chain();
  if (std::find(controllers.begin(), controllers.end(), &from.rootAncestor()) ==
      controllers.end()) {
    console::log("present: " + from.className() + " is not on screen; nothing presented");
    return;
  }
  // Presenting goes over whatever is showing: the top of the chain `from` belongs to.
  ViewController* presenter = &from.rootAncestor();
  while (presenter->presented_) presenter = presenter->presented_.get();

  presenter->presented_ = controller;
  controller->presenting_ = presenter;
  // Kept alive until `finishPresent` runs.
  auto presenterHold = presenter->shared_from_this();

  View& view = controller->view();
  const Rect bounds = screenBounds();
  performWithoutAnimation([&] {
    view.setFrame(bounds);
    view.setTransform(animated ? belowTheScreen(bounds.height()) : AffineTransform::identity());
  });
  view.setHidden(false);
  window_.rootView().addSubview(controller->viewPointer());
  // Laid out now, so its first frame already has the screen's size.
  controller->layoutView(bounds);

  // An overFullScreen presentation leaves the presenter visible, so the presenter gets no
  // will-disappear call.
  if (coversWhatIsBelow(*controller)) presenter->beginAppearance(false, animated);
  controller->beginAppearance(true, animated);
  refreshChrome();

  if (!animated) {
    finishPresent(presenterHold, controller, completion);
    return;
  }
  std::weak_ptr<ViewController> weakPresenter = presenterHold;
  std::weak_ptr<ViewController> weakPresented = controller;
  // Holds only weak pointers: if the window's presenter or either controller is gone when the
  // animation ends, nothing more is called.
  auto finish = [this, weakPresenter, weakPresented, completion,
                 alive = std::weak_ptr<WindowPresenter>(presenters()[&window_])](bool) {
    auto self = alive.lock();
    auto presenting = weakPresenter.lock();
    auto presented = weakPresented.lock();
    if (self && presenting && presented) finishPresent(presenting, presented, completion);
  };
  AnimationOptions options;
  options.curve = AnimationCurve::easeOut;
  animate(
      kPresentDuration, [&] { view.setTransform(AffineTransform::identity()); }, finish, options);
}

void WindowPresenter::finishPresent(const std::shared_ptr<ViewController>& presenter,
                                    const std::shared_ptr<ViewController>& presented,
                                    const std::function<void()>& completion) {
  presenter->endAppearance();
  presented->endAppearance();
  updateCoveredViews();
  if (completion) completion();
}

// --- dismiss

void WindowPresenter::dismiss(ViewController& from, bool animated,
                              std::function<void()> completion) {
  ViewController& outer = from.rootAncestor();
  // If `from`'s outer controller presented something, it dismisses what is above itself; otherwise
  // it dismisses itself. Example with chain A→B→C: from A, B and C leave; from B, C leaves; from
  // C, C leaves.
  ViewController* presenter = outer.presented_ ? &outer : outer.presenting_;
  if (!presenter) {
    if (completion) completion();  // nothing is presented: nothing to wait for
    return;
  }
  // Everything above the presenter goes at once: unlink it now, so that the top of the
  // chain (and what a new presentation goes over) is the presenter from here on.
  std::vector<std::shared_ptr<ViewController>> leaving;
  // `leaving` runs bottom to top, starting just above the presenter.
  for (auto next = presenter->presented_; next; next = next->presented_) leaving.push_back(next);
  presenter->presented_ = nullptr;
  for (auto& controller : leaving) {
    controller->presenting_ = nullptr;
    controller->presented_ = nullptr;
  }
  auto presenterHold = presenter->shared_from_this();

  // Will-disappear calls go top first, then the presenter's will-appear.
  for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
    (*it)->beginAppearance(false, animated);
  }
  presenter->beginAppearance(true, animated);
  refreshChrome();
  // With the chain already cut, this shows the presenter again beneath the sliding view.
  updateCoveredViews();

  // Only the top view slides away; the ones under it are not on screen any more.
  auto top = leaving.back();
  for (auto& controller : leaving) {
    if (controller != top && controller->isViewLoaded()) controller->view().removeFromSuperview();
  }
  // With nothing to slide (no animation, or the top view not loaded or not in the view tree),
  // everything finishes at once.
  if (!animated || !top->isViewLoaded() || !top->view().superview()) {
    finishDismiss(presenterHold, leaving, completion);
    return;
  }
  // Listed in `leaving_` so that layout keeps sizing it while it slides.
  leaving_.push_back(top);
  View& view = top->view();
  view.setHidden(false);
  // Holds strong references to the presenter and the leaving controllers, so they last until the
  // slide ends.
  auto finish = [this, presenterHold, leaving, completion,
                 alive = std::weak_ptr<WindowPresenter>(presenters()[&window_])](bool) {
    if (auto self = alive.lock()) finishDismiss(presenterHold, leaving, completion);
  };
  AnimationOptions options;
  options.curve = AnimationCurve::easeIn;
  animate(
      kDismissDuration, [&] { view.setTransform(belowTheScreen(screenBounds().height())); }, finish,
      options);
}

void WindowPresenter::finishDismiss(const std::shared_ptr<ViewController>& presenter,
                                    const std::vector<std::shared_ptr<ViewController>>& leaving,
                                    const std::function<void()>& completion) {
  // Top first: each controller leaves `leaving_` whether or not its view is loaded.
  for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
    ViewController& controller = **it;
    std::erase(leaving_, *it);
    if (!controller.isViewLoaded()) continue;
    // A controller presented again meanwhile keeps its view where it is now.
    if (controller.presenting_ || &controller == root_.get()) continue;
    controller.view().removeFromSuperview();
    // Puts the slid-away view's transform back without animating it.
    performWithoutAnimation([&] { controller.view().setTransform(AffineTransform::identity()); });
  }
  // Did-disappear calls go top first, then the presenter's did-appear.
  for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) (*it)->endAppearance();
  presenter->endAppearance();
  updateCoveredViews();
  if (completion) completion();
}

// --- chrome

void WindowPresenter::refreshStatusBar() {
  ViewController* top = topMost();
  // With no root, `chrome_` keeps its last values.
  if (!top) return;
  // Hidden state and style each follow their own child links, so they may be decided by different
  // controllers.
  chrome_.statusBarHidden = deciding(*top, &ViewController::childViewControllerForStatusBarHidden)
                                .prefersStatusBarHidden();
  chrome_.statusBarStyle = deciding(*top, &ViewController::childViewControllerForStatusBarStyle)
                               .preferredStatusBarStyle();
  window_.setNeedsDisplay();
}

void WindowPresenter::refreshHomeIndicator() {
  ViewController* top = topMost();
  if (!top) return;
  chrome_.homeIndicatorAutoHidden =
      deciding(*top, &ViewController::childViewControllerForHomeIndicatorAutoHidden)
          .prefersHomeIndicatorAutoHidden();
  window_.setNeedsDisplay();
}

void WindowPresenter::refreshChrome() {
  // Both refreshes read from the same top controller and each marks the window for a new frame.
  refreshStatusBar();
  refreshHomeIndicator();
}

}  // namespace kit
