#pragma once
// The scene "QBMoreTVC": the extras as a grouped list on the page grey, plain rows with a
// checkmark in the accent green.

#include <memory>

#include "kit/ui/Storyboard.h"
#include "shell/QBMoreTVC.h"

class QBMoreTVCScene {
 public:
  static constexpr const char* kIdentifier = "QBMoreTVC";
  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBMoreTVC> build();
};
