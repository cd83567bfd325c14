#pragma once
// The scene "QBCallWhatsAppAudioVC": the default call scene made into WhatsApp's audio
// call (WhatsAppSceneLayout describes the look). Every outlet view carries its outlet's
// name.

#include <memory>

#include "call/themes/QBCallWhatsAppAudioVC.h"
#include "kit/ui/Storyboard.h"

class QBCallWhatsAppAudioVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallWhatsAppAudioVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallWhatsAppAudioVC> build();
};
