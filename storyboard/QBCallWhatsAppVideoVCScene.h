#pragma once
// The scene "QBCallWhatsAppVideoVC": the default call scene made into WhatsApp's video
// call (WhatsAppSceneLayout describes the look). Every outlet view carries its outlet's
// name.

#include <memory>

#include "call/themes/QBCallWhatsAppVideoVC.h"
#include "kit/ui/Storyboard.h"

class QBCallWhatsAppVideoVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallWhatsAppVideoVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallWhatsAppVideoVC> build();
};
