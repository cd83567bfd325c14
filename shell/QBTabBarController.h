#pragma once
// The app's root tab bar: icons only on a plain white bar, grey when unselected and the
// accent green when selected. Its tabs (each a navigation controller) come from the
// storyboard scene.

#include "kit/ui/TabBarController.h"

class QBTabBarController : public kit::TabBarController {
 public:
  std::string className() const override { return "QBTabBarController"; }

  void viewDidLoad() override;
};
