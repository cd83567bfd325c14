#pragma once
// The scene "QBSettingsTVC": the settings as a grouped list on the page grey, rows of
// "QBCellBasic" with a 30-point icon, the segue "goDisclaimer" pushing the disclaimer and
// "goMore" pushing the extras screen.

#include <memory>

#include "kit/ui/Storyboard.h"
#include "shell/QBSettingsTVC.h"

class QBSettingsTVCScene {
 public:
  static constexpr const char* kIdentifier = "QBSettingsTVC";
  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBSettingsTVC> build();
};
