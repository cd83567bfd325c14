#pragma once
// The scene "QBInitialVC", the storyboard's first: the launch screen (the app's glyph and
// name on white, a spinner that is not turning) shown until the tab bar fades in.

#include <memory>

#include "kit/ui/Storyboard.h"
#include "shell/QBInitialVC.h"

class QBInitialVCScene {
 public:
  /// The scene's identifier in the "Main" storyboard.
  static constexpr const char* kIdentifier = "QBInitialVC";

  /// Registers the scene with `storyboard`.
  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the controller with its views and outlets.
  static std::shared_ptr<QBInitialVC> build();
};
