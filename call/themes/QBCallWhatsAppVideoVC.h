#pragma once
// The WhatsApp video call: everything of the audio call, and once answered the live
// camera tile and the video message full-screen, with the caller's name, avatar and
// status line faded out. The camera tile starts its camera when the scene is built.

#include <string>

#include "call/FLCameraView.h"
#include "call/themes/QBCallWhatsAppAudioVC.h"

class QBCallWhatsAppVideoVC : public QBCallWhatsAppAudioVC {
 public:
  std::string className() const override { return "QBCallWhatsAppVideoVC"; }

  /// The answer button's green.
  static kit::Color answerColor() { return kit::Color::rgb(0x72, 0xD3, 0x68); }

  // outlets
  kit::Outlet<kit::View> viewVideo;
  kit::Outlet<kit::LayoutConstraint> constraintViewVideoTop;
  kit::Outlet<FLCameraView> viewCamera;

  void declareOutlets(kit::OutletCheck& check) const override;
  void viewDidLoad() override;
  void updateState() override;

 private:
  void applyAnswer();
  void applyCancelled();
};
