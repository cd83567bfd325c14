#pragma once
// A screen controller: it owns one root view (loaded lazily, then viewDidLoad), receives
// the appearance callbacks on every push, pop, present, dismiss and tab switch, states
// its chrome preferences (status bar, home indicator), and presents other controllers
// modally. Controllers are shared (std::shared_ptr); parents hold children strongly,
// children hold parents weakly.
//
// Appearance order, as on the phone toolkit: the disappearing controller gets
// viewWillDisappear, the appearing one viewWillAppear; when the transition ends the
// disappearing one gets viewDidDisappear, then the appearing one viewDidAppear.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

class NavigationController;
class TabBarController;
class Storyboard;

/// A button in a navigation bar: a system item, a title or an image, with an action.
struct BarButtonItem {
  enum class System { none, cancel, done, add };
  System system = System::none;
  std::string title;
  std::optional<Image> image;
  std::function<void()> action;
  bool enabled = true;

  static BarButtonItem systemItem(System system, std::function<void()> action);
  /// What the button says, for tree dumps: "Cancel", "Done", "Add", the title, or "image".
  std::string label() const;
};

/// What a tab bar shows for a controller (the tab bar draws icons only; the title names
/// the tab in tree dumps).
struct TabBarItem {
  std::string title;
  std::optional<Image> image;
  /// Shown while the tab is selected; the plain image when unset.
  std::optional<Image> selectedImage;
};

/// What a navigation bar shows for a controller.
struct NavigationItem {
  std::string title;
  std::optional<BarButtonItem> leftItem;
  std::optional<BarButtonItem> rightItem;
};

enum class ModalPresentationStyle { fullScreen, overFullScreen, pageSheet };

class ViewController : public std::enable_shared_from_this<ViewController> {
 public:
  ViewController();
  virtual ~ViewController();
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  /// The class name shown in tree dumps ("QBCallVC").
  virtual std::string className() const { return "ViewController"; }

  /// The root view, loaded on first use (loadView, then viewDidLoad).
  View& view();
  std::shared_ptr<View> viewPointer();
  bool isViewLoaded() const { return loaded_; }
  /// Replaces the root view before it is loaded (scenes build views for the controller).
  void setView(std::shared_ptr<View> view);

  // lifecycle hooks (empty by default; overrides call the base first)
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }
  /// Called after the root view was laid out.
  virtual void viewDidLayoutSubviews() {}

  // chrome preferences, re-read when the controller asks for it
  virtual bool prefersStatusBarHidden() const { return false; }
  virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::darkContent; }
  virtual bool prefersHomeIndicatorAutoHidden() const { return false; }
  /// Tells the window to re-read the status bar preferences.
  void setNeedsStatusBarAppearanceUpdate();
  /// Tells the window to re-read the home indicator preference.
  void setNeedsUpdateOfHomeIndicatorAutoHidden();
  /// Containers name the child whose preference counts instead of their own (nothing: own).
  virtual ViewController* childViewControllerForStatusBarHidden() const { return nullptr; }
  virtual ViewController* childViewControllerForStatusBarStyle() const { return nullptr; }
  virtual ViewController* childViewControllerForHomeIndicatorAutoHidden() const { return nullptr; }
  /// The child whose screen a container shows now (the top of a stack, the selected tab).
  virtual ViewController* visibleChildViewController() const { return nullptr; }

  // navigation
  NavigationItem& navigationItem() { return navigationItem_; }
  const NavigationItem& navigationItem() const { return navigationItem_; }
  /// Sets the navigation title and shows it in the bar.
  void setTitle(std::string title);
  /// Tells the enclosing navigation controller to show the changed navigation item (items
  /// are read at push and pop, after viewDidLoad and after viewWillAppear on their own).
  void navigationItemDidChange();
  TabBarItem& tabBarItem() { return tabBarItem_; }
  const TabBarItem& tabBarItem() const { return tabBarItem_; }
  /// The navigation controller this controller is in, if any.
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;
  ViewController* parent() const { return parent_; }
  /// The storyboard that built this controller, if any.
  Storyboard* storyboard() const { return storyboard_; }
  void setStoryboard(Storyboard* storyboard) { storyboard_ = storyboard; }

  // modal presentation
  ModalPresentationStyle modalPresentationStyle() const { return modalStyle_; }
  void setModalPresentationStyle(ModalPresentationStyle style) { modalStyle_ = style; }
  /// Presents `controller` full screen over this one (sliding up when animated).
  void present(std::shared_ptr<ViewController> controller, bool animated,
               std::function<void()> completion = {});
  /// Dismisses the controller this one presented, with everything presented above it; called
  /// on a presented controller it dismisses itself (through its presenter).
  void dismiss(bool animated, std::function<void()> completion = {});
  /// The controller presented by this one or by the container it is in.
  std::shared_ptr<ViewController> presentedViewController() const;
  /// The controller that presented this one or the container it is in.
  ViewController* presentingViewController() const;

  /// Segue by identifier: builds the destination from the storyboard and shows it;
  /// prepareForSegue runs first.
  void performSegue(const std::string& identifier);
  virtual void prepareForSegue(const std::string& identifier, ViewController& destination) {
    (void)identifier;
    (void)destination;
  }

  /// Containment: the child's view is managed by this controller.
  void addChild(std::shared_ptr<ViewController> child);
  void removeFromParent();
  const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
  /// The outermost container this controller is in (itself when it has no parent).
  ViewController& rootAncestor();
  const ViewController& rootAncestor() const;
  /// True between viewWillAppear and viewWillDisappear.
  bool isVisible() const {
    return appearance_ == Appearance::appearing || appearance_ == Appearance::appeared;
  }

  /// Room the controller keeps clear at its view's edges beyond the window's safe area
  /// (a bar or tray of its own); screens subtract it where they fit content above it.
  const EdgeInsets& additionalSafeAreaInsets() const { return additionalSafeAreaInsets_; }
  void setAdditionalSafeAreaInsets(const EdgeInsets& insets) { additionalSafeAreaInsets_ = insets; }

 protected:
  /// Called by containers while a transition runs; keeps appearance calls balanced.
  friend class NavigationController;
  friend class TabBarController;
  friend class WindowPresenter;
  enum class Appearance { disappeared, appearing, appeared, disappearing };
  /// Starts appearing or disappearing: sends viewWill(Dis)Appear unless already on the way
  /// there, then forwards to the children whose views are in this view's tree.
  void beginAppearance(bool appearing, bool animated);
  /// Ends the transition begun: sends viewDid(Dis)Appear, then forwards to the children.
  void endAppearance();
  /// beginAppearance and endAppearance at once (no animation).
  void setAppearance(bool appearing);
  /// Brings a new child to its container's state (for changes made while the container
  /// is off screen or in its own transition).
  void matchAppearanceOf(const ViewController& container);
  Appearance appearanceState() const { return appearance_; }
  /// Places the root view in `frame`, lays it out and calls viewDidLayoutSubviews.
  void layoutView(const Rect& frame);

 private:
  std::shared_ptr<View> view_;
  bool loaded_ = false;  // viewDidLoad has run (a view given by setView waits for first use)
  NavigationItem navigationItem_;
  TabBarItem tabBarItem_;
  ViewController* parent_ = nullptr;
  Storyboard* storyboard_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  ModalPresentationStyle modalStyle_ = ModalPresentationStyle::fullScreen;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  Appearance appearance_ = Appearance::disappeared;
  bool appearanceAnimated_ = false;
  EdgeInsets additionalSafeAreaInsets_;
};

/// The window's root controller, and the top-most presented controller above it.
void setRootViewController(Window& window, std::shared_ptr<ViewController> root);
ViewController* rootViewController(Window& window);
/// Follows presentedViewController links from the key window's root to the last one;
/// nothing when there is no window or no root.
ViewController* topMostViewController();
/// The screen the user sees in `window`: the top of the presentation chain, followed into
/// its containers' visible children; nothing without a root.
ViewController* visibleViewController(Window& window);

}  // namespace kit
