#pragma once
// The app's navigation controller: a green opaque bar with a white bold title, white bar
// buttons (dimmed when pressed or disabled), the back button as a white chevron alone,
// and light status bar content. Loading one sets the look for every navigation bar in
// the app, so screens presented in their own navigation controller match.

#include <memory>

#include "kit/ui/NavigationController.h"

class QBNavigationController : public kit::NavigationController {
 public:
  static constexpr double kTitleFontSize = 21;

  QBNavigationController() = default;
  explicit QBNavigationController(std::shared_ptr<kit::ViewController> root)
      : kit::NavigationController(std::move(root)) {}
  std::string className() const override { return "QBNavigationController"; }

  /// The bar look every navigation bar of the app shares.
  static kit::NavigationBarAppearance barAppearance();

  void viewDidLoad() override;
  /// Always light content, whatever the screen on top prefers, while the bar shows.
  kit::StatusBarStyle preferredStatusBarStyle() const override {
    return kit::StatusBarStyle::lightContent;
  }
};
