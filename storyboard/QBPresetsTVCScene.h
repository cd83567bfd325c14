#pragma once
// The scene "QBPresetsTVC": the saved presets as a grouped list on the page grey.
// Prototype: "PresetCell" (the name over the caller and call style it stages).

#include <memory>

#include "editors/QBPresetsTVC.h"
#include "kit/ui/Storyboard.h"

class QBPresetsTVCScene {
 public:
  static constexpr const char* kIdentifier = "QBPresetsTVC";
  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBPresetsTVC> build();
};
