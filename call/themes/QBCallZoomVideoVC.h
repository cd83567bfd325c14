#pragma once
// The Zoom video call: everything of the audio call, and once answered the live camera
// tile and the video message full-screen fading in over the caller's picture. The camera
// tile starts its camera when the scene is built; the pad switches it but has no on/off.

#include <string>

#include "call/FLCameraView.h"
#include "call/themes/QBCallZoomAudioVC.h"

class QBCallZoomVideoVC : public QBCallZoomAudioVC {
 public:
  std::string className() const override { return "QBCallZoomVideoVC"; }

  // outlets
  kit::Outlet<kit::View> viewVideo;
  kit::Outlet<FLCameraView> viewCamera;

  void declareOutlets(kit::OutletCheck& check) const override;
  void viewDidLoad() override;
  void updateState() override;

 private:
  void applyAnswer();
  void applyCancelled();
};
