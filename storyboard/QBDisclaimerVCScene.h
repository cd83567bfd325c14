#pragma once
// The scene "QBDisclaimerVC": a white page filled by a read-only 15-point text view.

#include <memory>

#include "kit/ui/Storyboard.h"
#include "shell/QBDisclaimerVC.h"

class QBDisclaimerVCScene {
 public:
  static constexpr const char* kIdentifier = "QBDisclaimerVC";
  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBDisclaimerVC> build();
};
