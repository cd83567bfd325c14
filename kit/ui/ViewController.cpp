/*
 * Implements the controller lifecycle around a lazily created root view, for which viewDidLoad
 * runs once. Containment keeps strong child pointers in children_ and raw parent_ links back, and
 * the destructor and removeFromParent clear those links. Modal presentation and chrome refreshes
 * go through the WindowPresenter found for the controller, and the presented and presenting links
 * are read from the outermost ancestor. Appearance runs as beginAppearance/endAppearance pairs
 * that recurse into the children whose views lie in this view's tree. The free functions at the
 * end reach a window's controllers through its presenter.
 */
#include "kit/ui/ViewController.h"

#include <algorithm>

#include "kit/foundation/Console.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/WindowPresenter.h"

namespace kit {

BarButtonItem BarButtonItem::systemItem(System system, std::function<void()> action) {
  BarButtonItem item;
  item.system = system;
  item.action = std::move(action);
  return item;
}

std::string BarButtonItem::label() const {
  switch (system) {
    case System::cancel:
      return "Cancel";
    case System::done:
      return "Done";
    case System::add:
      return "Add";
    case System::none:
      break;
  }
  // A system item's fixed label wins. Otherwise the title is used, or "image" when the title is
  // empty and an image is set, so an item with neither gives an empty string.
  return title.empty() && image ? "image" : title;
}

ViewController::ViewController() = default;

ViewController::~ViewController() {
  // Children and the presented controller may outlive this one (someone else holds them):
  // their raw links back must not dangle.
  for (auto& child : children_) child->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
}

// --- view

View& ViewController::view() {
  return *viewPointer();
}

std::shared_ptr<View> ViewController::viewPointer() {
  // loaded_ is set before viewDidLoad runs, so a hook that calls view() again gets view_ back
  // instead of recursing. A view given earlier by setView skips loadView entirely.
  if (!loaded_) {
    if (!view_) loadView();
    if (!view_) view_ = make<View>(Screen::main().bounds());  // a loadView that made none
    loaded_ = true;
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  // After loading, viewDidLoad has already run for the current view, so a replacement would never
  // get its own viewDidLoad.
  if (loaded_) {
    console::log("view controller: " + className() + " already has its view; setView ignored");
    return;
  }
  view_ = std::move(view);
}

void ViewController::loadView() {
  auto view = make<View>(Screen::main().bounds());
  view->setBackgroundColor(Color::whiteColor());
  view_ = std::move(view);
}

void ViewController::layoutView(const Rect& frame) {
  // view() loads the view if needed, so viewDidLoad always comes before the first layout and
  // viewDidLayoutSubviews.
  View& root = view();
  root.setFrame(frame);
  root.layoutIfNeeded();
  viewDidLayoutSubviews();
}

// --- chrome

void ViewController::setNeedsStatusBarAppearanceUpdate() {
  // When no presenter is found for this controller, the request is dropped without a log.
  if (auto* presenter = WindowPresenter::forController(*this)) presenter->refreshStatusBar();
}

void ViewController::setNeedsUpdateOfHomeIndicatorAutoHidden() {
  if (auto* presenter = WindowPresenter::forController(*this)) presenter->refreshHomeIndicator();
}

// --- navigation

void ViewController::setTitle(std::string title) {
  navigationItem_.title = std::move(title);
  navigationItemDidChange();
}

void ViewController::navigationItemDidChange() {
  auto* navigation = dynamic_cast<NavigationController*>(parent_);
  // Only the bar of the direct parent is updated, and only for its top controller. An item changed
  // deeper in the stack is read later, when that controller is pushed or popped to the top.
  if (navigation && navigation->topViewController() == this) navigation->updateNavigationBar();
}

NavigationController* ViewController::navigationController() const {
  // Walks parent links outward and returns the nearest enclosing match. A navigation controller is
  // never returned for itself.
  for (ViewController* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
    if (auto* navigation = dynamic_cast<NavigationController*>(ancestor)) return navigation;
  }
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* ancestor = parent_; ancestor; ancestor = ancestor->parent_) {
    if (auto* tabs = dynamic_cast<TabBarController*>(ancestor)) return tabs;
  }
  return nullptr;
}

// --- modal presentation

void ViewController::present(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion) {
  auto* presenter = WindowPresenter::forController(*this);
  if (!presenter) {
    console::log("present: " + className() + " is not in a window; nothing presented");
    return;
  }
  presenter->present(*this, std::move(controller), animated, std::move(completion));
}

void ViewController::dismiss(bool animated, std::function<void()> completion) {
  auto* presenter = WindowPresenter::forController(*this);
  if (!presenter) {
    console::log("dismiss: " + className() + " is not in a window; nothing dismissed");
    // The completion still runs here so that callers waiting on it go on, while present drops its
    // completion in the same situation.
    if (completion) completion();
    return;
  }
  presenter->dismiss(*this, animated, std::move(completion));
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  // Read from the outermost ancestor, so every controller inside one container tree reports the
  // same presented controller.
  return rootAncestor().presented_;
}

ViewController* ViewController::presentingViewController() const {
  return rootAncestor().presenting_;
}

// --- segues

void ViewController::performSegue(const std::string& identifier) {
  if (!storyboard_) {
    // A segue without a storyboard is reported through console::fatal before perform is reached.
    console::fatal("storyboard: " + className() + " has no storyboard for the segue “" +
                   identifier + "”");
  }
  storyboard_->perform(identifier, *this);
}

// --- containment

void ViewController::addChild(std::shared_ptr<ViewController> child) {
  // Null, self and a child already held are ignored, so adding twice never duplicates an entry. A
  // child of another parent is detached from it first.
  if (!child || child.get() == this || child->parent_ == this) return;
  if (child->parent_) child->removeFromParent();
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void ViewController::removeFromParent() {
  ViewController* parent = parent_;
  if (!parent) return;
  parent_ = nullptr;
  // The parent's vector may hold the last reference: keep this controller alive until done.
  auto self = shared_from_this();
  std::erase_if(parent->children_, [this](const auto& child) { return child.get() == this; });
}

ViewController& ViewController::rootAncestor() {
  ViewController* controller = this;
  while (controller->parent_) controller = controller->parent_;
  return *controller;
}

const ViewController& ViewController::rootAncestor() const {
  const ViewController* controller = this;
  while (controller->parent_) controller = controller->parent_;
  return *controller;
}

// --- appearance

void ViewController::beginAppearance(bool appearing, bool animated) {
  // Appearing while already appearing or appeared, or disappearing while disappearing or
  // disappeared, does nothing. This keeps will/did calls balanced when containers forward twice.
  const bool alreadyThere =
      appearing ? isVisible()
                : appearance_ == Appearance::disappeared || appearance_ == Appearance::disappearing;
  if (alreadyThere) return;
  // weak_from_this().lock() yields an empty pointer instead of throwing when no shared_ptr owns
  // this controller.
  const auto keepAlive = weak_from_this().lock();  // as in endAppearance()
  // Stored so that endAppearance passes the same animated flag to viewDidAppear or
  // viewDidDisappear.
  appearanceAnimated_ = animated;
  appearance_ = appearing ? Appearance::appearing : Appearance::disappearing;
  if (appearing) {
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  // Copy: a hook may change the children. Only the children on screen follow the parent.
  auto children = children_;
  for (auto& child : children) {
    // parent_ == this skips a child that a hook removed. The loaded check keeps the test from
    // loading a child's view, and it guards the dereference of child->view_.
    if (child->parent_ == this && child->isViewLoaded() && view_ &&
        child->view_->isDescendantOf(*view_)) {
      child->beginAppearance(appearing, animated);
    }
  }
}

void ViewController::endAppearance() {
  // A hook may release this controller's last owner (a launch screen that replaces the
  // window's root once it has appeared): it lives until its children were told too.
  const auto keepAlive = weak_from_this().lock();
  // Without a pending begin, an extra endAppearance is a no-op.
  if (appearance_ == Appearance::appearing) {
    appearance_ = Appearance::appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == Appearance::disappearing) {
    appearance_ = Appearance::disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  auto children = children_;
  for (auto& child : children) {
    if (child->parent_ != this) continue;
    // Only children still in transition are finished. A child that has already reached its final
    // state is left alone.
    if (child->appearance_ == Appearance::appearing ||
        child->appearance_ == Appearance::disappearing) {
      child->endAppearance();
    }
  }
}

void ViewController::setAppearance(bool appearing) {
  beginAppearance(appearing, false);
  endAppearance();
}

void ViewController::matchAppearanceOf(const ViewController& container) {
  // Example: a child added while its container is appearing only begins here. The container's own
  // endAppearance later finishes it, because the child is in children_ with state appearing.
  switch (container.appearance_) {
    case Appearance::appeared:
      setAppearance(true);
      break;
    case Appearance::appearing:
      beginAppearance(true, container.appearanceAnimated_);
      break;
    case Appearance::disappearing:
    case Appearance::disappeared:
      // A child that is appearing, appeared or disappearing goes straight to disappeared. One that
      // has already disappeared gets no second call.
      if (appearance_ != Appearance::disappeared) setAppearance(false);
      break;
  }
}

// --- window

void setRootViewController(Window& window, std::shared_ptr<ViewController> root) {
  // Setting the root goes through install. The lookups below use find and return null when the
  // window has no presenter.
  WindowPresenter::install(window).setRoot(std::move(root));
}

ViewController* rootViewController(Window& window) {
  auto* presenter = WindowPresenter::find(window);
  return presenter ? presenter->root() : nullptr;
}

ViewController* topMostViewController() {
  Window* window = Window::current();
  if (!window) return nullptr;
  auto* presenter = WindowPresenter::find(*window);
  return presenter ? presenter->topMost() : nullptr;
}

ViewController* visibleViewController(Window& window) {
  auto* presenter = WindowPresenter::find(window);
  ViewController* shown = presenter ? presenter->topMost() : nullptr;
  while (shown && shown->visibleChildViewController()) shown = shown->visibleChildViewController();
  return shown;
}

}  // namespace kit
