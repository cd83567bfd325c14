#pragma once
// The scene "QBTextViewVC": a white page with the editing area (17-point text) below the
// navigation bar.

#include <memory>

#include "editors/QBTextViewVC.h"
#include "kit/ui/Storyboard.h"

class QBTextViewVCScene {
 public:
  static constexpr const char* kIdentifier = "QBTextViewVC";
  static void registerIn(kit::Storyboard& storyboard);
  static std::shared_ptr<QBTextViewVC> build();
};
