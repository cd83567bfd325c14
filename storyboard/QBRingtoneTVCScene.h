#pragma once
// The scene "QBRingtoneTVC": the ringtone settings as a grouped list. Prototypes:
// "QRCellSwitch" (a title and a switch) and "Cell" (a ringtone's name and its mark).

#include <memory>

#include "editors/QBRingtoneTVC.h"
#include "kit/ui/Storyboard.h"

class QBRingtoneTVCScene {
 public:
  static constexpr const char* kIdentifier = "QBRingtoneTVC";
  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBRingtoneTVC> build();
  /// The switch row prototype, outlets wired and awake.
  static std::shared_ptr<QRCellSwitch> makeSwitchCell();
};
