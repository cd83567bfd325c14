#pragma once
// The scene "QBCallerTVC": the caller editor as a grouped list on the page grey.
// Prototypes: "QBCellBasic" (the photo row: a 120-point photo, the title "Photo" and the
// hint), "Cell" (a row with a grey value on the right) and "Cell2" (a row with one
// coloured text).

#include <memory>

#include "editors/QBCallerTVC.h"
#include "kit/ui/Storyboard.h"

class QBCallerTVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallerTVC";
  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBCallerTVC> build();
};
