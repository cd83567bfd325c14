#pragma once
// The scene "QBCallTelegramVideoVC": the default call scene made into Telegram's video
// call (TelegramSceneLayout describes the look). Every outlet view carries its outlet's
// name.

#include <memory>

#include "call/themes/QBCallTelegramVideoVC.h"
#include "kit/ui/Storyboard.h"

class QBCallTelegramVideoVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallTelegramVideoVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallTelegramVideoVC> build();
};
