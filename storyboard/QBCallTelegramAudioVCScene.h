#pragma once
// The scene "QBCallTelegramAudioVC": the default call scene made into Telegram's audio
// call (TelegramSceneLayout describes the look). Every outlet view carries its outlet's
// name.

#include <memory>

#include "call/themes/QBCallTelegramAudioVC.h"
#include "kit/ui/Storyboard.h"

class QBCallTelegramAudioVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallTelegramAudioVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallTelegramAudioVC> build();
};
