#pragma once
// The scene "QBCallViberVideoVC": the default call scene made into Viber's video
// call (ViberSceneLayout describes the look). Every outlet view carries its outlet's
// name.

#include <memory>

#include "call/themes/QBCallViberVideoVC.h"
#include "kit/ui/Storyboard.h"

class QBCallViberVideoVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallViberVideoVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallViberVideoVC> build();
};
