#pragma once
// The scene "QBHomeVC": the tile grid on the page grey, 10 points from the sides, and the
// green "Schedule Call" button floating over its bottom. The outlet views carry their
// outlets' names.

#include <memory>

#include "kit/ui/Storyboard.h"
#include "shell/QBHomeVC.h"

class QBHomeVCScene {
 public:
  static constexpr const char* kIdentifier = "QBHomeVC";
  /// The call button's height and its distance from the bottom, in points.
  static constexpr double kButtonHeight = 54;
  static constexpr double kButtonBottomMargin = 16;

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBHomeVC> build();
};
