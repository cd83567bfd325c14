#pragma once
// The scene "QBCallMessengerVideoVC": the default call scene made into Messenger's video
// call (MessengerSceneLayout describes the look). Every outlet view carries its outlet's
// name.

#include <memory>

#include "call/themes/QBCallMessengerVideoVC.h"
#include "kit/ui/Storyboard.h"

class QBCallMessengerVideoVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallMessengerVideoVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallMessengerVideoVC> build();
};
