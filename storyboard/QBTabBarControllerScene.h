#pragma once
// The scene "QBTabBarController": the app's root after start-up, with two tabs, the home
// screen and the settings screen, each at the root of its own navigation controller.

#include <memory>

#include "kit/ui/Storyboard.h"
#include "shell/QBTabBarController.h"

class QBTabBarControllerScene {
 public:
  static constexpr const char* kIdentifier = "QBTabBarController";
  /// The settings screen's scene; until it is packaged the tab shows an empty page.
  static constexpr const char* kSettingsScene = "QBSettingsTVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the tab bar controller with both tabs from `storyboard`.
  static std::shared_ptr<QBTabBarController> build(kit::Storyboard& storyboard);
};
