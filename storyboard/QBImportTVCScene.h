#pragma once
// The scene "QBImportTVC": the import instructions as a plain list. Prototypes: "Cell"
// (the introduction) and "QBCellBasic" (a step with its 60-point picture).

#include <memory>

#include "editors/QBImportTVC.h"
#include "kit/ui/Storyboard.h"

class QBImportTVCScene {
 public:
  static constexpr const char* kIdentifier = "QBImportTVC";
  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBImportTVC> build();
};
