/*
 * Shows a set of child controllers as tabs over a tab bar pinned to the bottom. Only the selected
 * child's view sits inside a content view that fills the space above the bar. `selected_` is the
 * shared state. `setViewControllers` and `setSelectedIndex` update it at any time, but they touch
 * views only once this controller's view is loaded; until then `loadView` picks up the items and
 * the selection. Each switch goes through `showSelected`, which moves the views and sends the
 * children their appearance calls. Chrome queries and the presenter refresh follow the selected
 * child.
 */
#include "kit/ui/TabBarController.h"

#include <algorithm>

#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "kit/ui/WindowPresenter.h"

namespace kit {

void TabBarController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers) {
  // Null entries are dropped first, so every later dereference of a `tabs_` element holds.
  std::erase(controllers, nullptr);
  // Captured before `tabs_` is replaced, so `showSelected` can tell whether the shown controller
  // changed and can retire the right view.
  auto previous = tabs_.empty() ? nullptr : tabs_[static_cast<std::size_t>(selected_)];
  // Only old tabs missing from the new list are detached: view off the tree, told they
  // disappeared, unparented; tabs kept across the change stay as they are.
  for (auto& old : std::vector(tabs_)) {
    if (std::find(controllers.begin(), controllers.end(), old) == controllers.end()) {
      if (old->isViewLoaded()) old->view().removeFromSuperview();
      if (old->appearanceState() != Appearance::disappeared) old->setAppearance(false);
      old->removeFromParent();
    }
  }
  tabs_ = std::move(controllers);
  for (auto& tab : tabs_) addChild(tab);
  // A selection past the new end falls back to the first tab, e.g. index 2 with the list cut to
  // two tabs becomes 0; an empty list also leaves 0, and `selectedViewController()` then returns
  // null.
  if (selected_ >= static_cast<int>(tabs_.size())) selected_ = 0;
  // Without a view, only the model changes; `loadView` later builds the bar items and adds the
  // selected view.
  if (!isViewLoaded()) return;
  bar_->setItems(items());
  bar_->setSelectedIndex(selected_);
  showSelected(previous);
}

void TabBarController::setSelectedIndex(int index) {
  // An empty tab list fails the range check for every index, so the indexing on the next line
  // always has an element.
  if (index < 0 || index >= static_cast<int>(tabs_.size()) || index == selected_) return;
  auto previous = tabs_[static_cast<std::size_t>(selected_)];
  selected_ = index;
  if (!isViewLoaded()) return;
  bar_->setSelectedIndex(index);
  showSelected(previous);
}

ViewController* TabBarController::selectedViewController() const {
  return tabs_.empty() ? nullptr : tabs_[static_cast<std::size_t>(selected_)].get();
}

void TabBarController::userSelected(int index) {
  // Re-tapping the selected tab never changes the selection and never calls `onSelect_`.
  if (index == selected_) {
    // As on the phone: the selected tab tapped again goes back to its first screen.
    if (auto* navigation = dynamic_cast<NavigationController*>(selectedViewController())) {
      navigation->popToRootViewController(true);
    }
    return;
  }
  setSelectedIndex(index);
  // The callback is copied first, so it may replace or clear `onSelect_` while it runs.
  if (auto onSelect = onSelect_) onSelect(index);
}

void TabBarController::showSelected(const std::shared_ptr<ViewController>& previous) {
  // The order of steps is: add and lay out the new view, will-disappear and will-appear, remove
  // the old view, then did-disappear and did-appear.
  auto current = tabs_.empty() ? nullptr : tabs_[static_cast<std::size_t>(selected_)];
  if (current == previous) return;
  // Appearance calls are bracketed only while this controller is fully on screen; otherwise the
  // children are set directly to mirror its state.
  const bool onScreen = appearanceState() == Appearance::appeared;
  if (current) {
    contentView_->addSubview(current->viewPointer());
    current->layoutView(contentView_->bounds());
  }
  if (onScreen) {
    if (previous) previous->beginAppearance(false, false);
    if (current) current->beginAppearance(true, false);
  }
  // The old view is removed only if it still sits in the content view, so a view moved elsewhere
  // meanwhile is left alone.
  if (previous && previous->isViewLoaded() && previous->view().superview() == contentView_.get()) {
    previous->view().removeFromSuperview();
  }
  if (onScreen) {
    if (previous) previous->endAppearance();
    if (current) current->endAppearance();
  } else {
    if (previous && previous->appearanceState() != Appearance::disappeared) {
      previous->setAppearance(false);
    }
    if (current) current->matchAppearanceOf(*this);
  }
  // Status bar and home-indicator settings come from the selected child (see the
  // `childViewControllerFor…` overrides below), so they are refreshed after every switch.
  if (auto* presenter = WindowPresenter::forController(*this)) presenter->refreshChrome();
}

TabBar& TabBarController::tabBar() {
  // Called for its side effect: it loads the view if needed, so `bar_` exists before it is
  // dereferenced.
  view();
  return *bar_;
}

std::vector<TabBarItem> TabBarController::items() const {
  std::vector<TabBarItem> items;
  for (auto& tab : tabs_) {
    TabBarItem item = tab->tabBarItem();
    // A navigation tab without an icon of its own shows its first screen's.
    auto* navigation = dynamic_cast<NavigationController*>(tab.get());
    // A navigation tab with no image falls back to the whole item of the first screen in its
    // stack, when the stack is not empty.
    if (!item.image && navigation && !navigation->viewControllers().empty()) {
      item = navigation->viewControllers().front()->tabBarItem();
    }
    items.push_back(std::move(item));
  }
  return items;
}

// Taken from the main screen's safe area, not from this controller's own view.
double TabBarController::bottomInset() const {
  return Screen::main().safeAreaInsets().bottom;
}

void TabBarController::loadView() {
  auto root = make<View>(Screen::main().bounds());
  root->setBackgroundColor(Color::whiteColor());
  contentView_ = make<View>();
  contentView_->setName("tabContent");
  root->addSubview(contentView_);
  bar_ = make<TabBar>();
  root->addSubview(bar_);
  // The bar and root view hold these closures, so a weak reference keeps them from owning this
  // controller; they do nothing once it is gone.
  std::weak_ptr<ViewController> weak = weak_from_this();
  bar_->setOnSelect([weak](int index) {
    auto self = std::static_pointer_cast<TabBarController>(weak.lock());
    if (self) self->userSelected(index);
  });
  root->setLayoutHandler([weak](View& view) {
    auto self = std::static_pointer_cast<TabBarController>(weak.lock());
    if (self) self->layoutContent(view);
  });
  setView(root);
  bar_->setItems(items());
  bar_->setSelectedIndex(selected_);
  // Only the selected view is added here; `layoutContent` sizes it on the next layout pass.
  if (auto* current = selectedViewController()) contentView_->addSubview(current->viewPointer());
}

void TabBarController::layoutContent(View& root) {
  const Rect bounds = root.bounds();
  // The bar grows with the bottom safe-area inset and is pinned to the bottom. For example, a
  // height of 800 with a bar of 83 puts the bar at y 717 and gives the content 717; a root shorter
  // than the bar gives the content 0.
  const double barHeight = TabBar::heightFor(bottomInset());
  bar_->setBottomInset(bottomInset());
  bar_->setFrame(Rect::make(0, bounds.height() - barHeight, bounds.width(), barHeight));
  contentView_->setFrame(
      Rect::make(0, 0, bounds.width(), std::max(0.0, bounds.height() - barHeight)));
  if (auto* current = selectedViewController()) current->layoutView(contentView_->bounds());
}

// All three chrome queries defer to the selected tab, returning null when there are no tabs.
ViewController* TabBarController::childViewControllerForStatusBarHidden() const {
  return selectedViewController();
}

ViewController* TabBarController::childViewControllerForStatusBarStyle() const {
  return selectedViewController();
}

ViewController* TabBarController::childViewControllerForHomeIndicatorAutoHidden() const {
  return selectedViewController();
}

}  // namespace kit
