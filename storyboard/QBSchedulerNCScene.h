#pragma once
// The scene "QBSchedulerNC": the app's green navigation controller with the scheduler
// ("QBSchedulerTVC") at its root, presented full screen by the home screen's call button.
// The call screen is pushed onto this stack, so ending the call closes both.

#include <memory>

#include "kit/ui/Storyboard.h"
#include "shell/QBNavigationController.h"

class QBSchedulerNCScene {
 public:
  /// The scene's identifier in the "Main" storyboard.
  static constexpr const char* kIdentifier = "QBSchedulerNC";

  /// Registers the scene with `storyboard` (which must also hold "QBSchedulerTVC").
  static void registerIn(kit::Storyboard& storyboard);
};
