#pragma once
// The scene "QBCallZoomAudioVC": the default call scene made into Zoom's audio
// call (ZoomSceneLayout describes the look). Every outlet view carries its outlet's
// name.

#include <memory>

#include "call/themes/QBCallZoomAudioVC.h"
#include "kit/ui/Storyboard.h"

class QBCallZoomAudioVCScene {
 public:
  static constexpr const char* kIdentifier = "QBCallZoomAudioVC";

  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets (view not loaded yet).
  static std::shared_ptr<QBCallZoomAudioVC> build();
};
