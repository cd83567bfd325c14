#pragma once
// The scene "QBCallViberAudioVC": the default call scene made into Viber's audio
// call (ViberSceneLayout describes the look). Every outlet view carries its outlet's
// name.

#include <memory>

#include "call/themes/QBCallViberAudioVC.h"
#include "kit/ui/Storyboard.h"

class QBCallViberAudioVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallViberAudioVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallViberAudioVC> build();
};
