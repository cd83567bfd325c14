#pragma once
// The scene "QBCallMessengerAudioVC": the default call scene made into Messenger's audio
// call (MessengerSceneLayout describes the look). Every outlet view carries its outlet's
// name.

#include <memory>

#include "call/themes/QBCallMessengerAudioVC.h"
#include "kit/ui/Storyboard.h"

class QBCallMessengerAudioVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallMessengerAudioVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallMessengerAudioVC> build();
};
