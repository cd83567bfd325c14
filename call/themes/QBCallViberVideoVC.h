#pragma once
// The Viber video call: everything of the audio call, and once answered the video message
// full-screen with the live camera tile, dark bars at the top holding the caller's name,
// a dark pane behind the pad, and the hang-up button among the pad's buttons. The camera
// tile starts its camera when the scene is built.

#include <string>

#include "call/FLCameraView.h"
#include "call/themes/QBCallViberAudioVC.h"

class QBCallViberVideoVC : public QBCallViberAudioVC {
 public:
  std::string className() const override { return "QBCallViberVideoVC"; }

  // outlets
  kit::Outlet<kit::View> viewPreNavBar;
  kit::Outlet<kit::View> viewNavBar;
  kit::Outlet<kit::LayoutConstraint> constraintLabelCallerTop;
  kit::Outlet<kit::LayoutConstraint> constraintLabelCallerLeft;
  kit::Outlet<kit::View> viewPadPane;
  kit::Outlet<kit::View> viewVideo;
  kit::Outlet<FLCameraView> viewCamera;
  kit::Outlet<kit::LayoutConstraint> constraintViewVideoTop;
  kit::Outlet<kit::LayoutConstraint> constraintViewVideoBottom;

  void declareOutlets(kit::OutletCheck& check) const override;
  void viewDidLoad() override;
  void updateState() override;

 private:
  void applyWaiting();
  void applyCalling();
  void applyAnswer();
  void applyCancelled();
  void moveHangUpIntoPad();
};
