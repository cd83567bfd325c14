#pragma once
// The scene "QBCallZoomVideoVC": the default call scene made into Zoom's video
// call (ZoomSceneLayout describes the look). Every outlet view carries its outlet's
// name.

#include <memory>

#include "call/themes/QBCallZoomVideoVC.h"
#include "kit/ui/Storyboard.h"

class QBCallZoomVideoVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallZoomVideoVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallZoomVideoVC> build();
};
