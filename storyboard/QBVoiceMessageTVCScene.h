#pragma once
// The scene "QBVoiceMessageTVC": the voice message manager as a grouped list. Prototypes:
// "Cell" (the none row) and "QBCellBasic" (a recording, with the voice message icon).

#include <memory>

#include "editors/QBVoiceMessageTVC.h"
#include "kit/ui/Storyboard.h"

class QBVoiceMessageTVCScene {
 public:
  static constexpr const char* kIdentifier = "QBVoiceMessageTVC";
  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBVoiceMessageTVC> build();
};
