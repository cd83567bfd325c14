#pragma once
// The scene "QBSchedulerTVC": the scheduler's list, drawn as a phone settings list: inset
// white cards on the page grey, the note in its own card above the delays, the chosen
// delay marked with a green checkmark. Prototypes: "QBCellMessage" (the note) and "Cell"
// (a plain row for each delay).

#include <memory>

#include "kit/ui/Storyboard.h"
#include "shell/QBSchedulerTVC.h"

class QBSchedulerTVCScene {
 public:
  /// The scene's identifier in the "Main" storyboard.
  static constexpr const char* kIdentifier = "QBSchedulerTVC";

  /// Registers the scene and its segue "goCall" (push the default call screen) with
  /// `storyboard`.
  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its table and cell prototypes; its view is not loaded yet.
  static std::shared_ptr<QBSchedulerTVC> build();
};
