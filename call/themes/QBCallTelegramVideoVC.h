#pragma once
// The Telegram video call: everything of the audio call, with the live camera filling the
// screen while it rings (the pad dimmed and inactive). Once answered the video message
// fills the screen, the caller's lines hide and the camera shrinks into a small tile
// under the emoji line. The screen makes its camera view itself; it starts its camera
// when the screen loads.

#include <memory>
#include <string>

#include "call/FLCameraView.h"
#include "call/themes/QBCallTelegramAudioVC.h"

class QBCallTelegramVideoVC : public QBCallTelegramAudioVC {
 public:
  std::string className() const override { return "QBCallTelegramVideoVC"; }

  /// The answer button's green.
  static kit::Color answerColor() { return kit::Color::rgb(0x72, 0xD3, 0x68); }
  /// The camera tile's size once answered, in points.
  static constexpr kit::Size kCameraTileSize{80, 106};

  // outlets
  kit::Outlet<kit::View> viewVideo;
  kit::Outlet<kit::LayoutConstraint> constraintViewVideoTop;
  kit::Outlet<kit::LayoutConstraint> constraintViewVideoBottom;
  /// The live camera, made by the screen.
  std::shared_ptr<FLCameraView> viewCamera;

  void declareOutlets(kit::OutletCheck& check) const override;
  void viewDidLoad() override;
  void updateState() override;

 private:
  void setUpCamera();
  void applyCalling();
  void applyAnswer();
  void applyCancelled();
  void insertCameraAboveVideo();
};
