#pragma once
// Tabs of controllers over a tab bar. Each tab's controller is a child; only the selected
// one's view is in the tree, laid out above the bar. Switching tabs is immediate and sends
// the appearance calls (the old tab will-disappear, the new one will-appear, then
// did-disappear, did-appear); tapping the selected tab again takes its navigation stack
// back to the root.

#include <functional>
#include <memory>
#include <vector>

#include "kit/ui/TabBar.h"
#include "kit/ui/ViewController.h"

namespace kit {

class TabBarController : public ViewController {
 public:
  TabBarController() = default;
  std::string className() const override { return "TabBarController"; }

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return tabs_; }
  /// Replaces the tabs (the first is selected unless the selection still fits).
  void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers);
  int selectedIndex() const { return selected_; }
  void setSelectedIndex(int index);
  ViewController* selectedViewController() const;
  /// Runs after the user switched tabs by tapping the bar.
  void setOnSelect(std::function<void(int)> onSelect) { onSelect_ = std::move(onSelect); }

  TabBar& tabBar();

  // chrome: the selected tab decides
  ViewController* childViewControllerForStatusBarHidden() const override;
  ViewController* childViewControllerForStatusBarStyle() const override;
  ViewController* childViewControllerForHomeIndicatorAutoHidden() const override;

  ViewController* visibleChildViewController() const override { return selectedViewController(); }

  void loadView() override;

 private:
  void layoutContent(View& root);
  void userSelected(int index);
  void showSelected(const std::shared_ptr<ViewController>& previous);
  std::vector<TabBarItem> items() const;
  double bottomInset() const;

  std::vector<std::shared_ptr<ViewController>> tabs_;
  std::shared_ptr<TabBar> bar_;
  std::shared_ptr<View> contentView_;
  std::function<void(int)> onSelect_;
  int selected_ = 0;
};

}  // namespace kit
