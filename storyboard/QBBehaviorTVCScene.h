#pragma once
// The scene "QBBehaviorTVC": the after-call choices as a grouped list on the page grey.
// Prototypes: "Cell" (a plain row with a checkmark) and "QBCellWallpapers" (the two
// wallpaper previews side by side, each captioned, with Change and Reset under it).

#include <memory>

#include "editors/QBBehaviorTVC.h"
#include "kit/ui/Storyboard.h"

class QBBehaviorTVCScene {
 public:
  static constexpr const char* kIdentifier = "QBBehaviorTVC";
  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBBehaviorTVC> build();
};
