#pragma once
// The Viber audio call. It rings like the phone's own screen over the blurred call
// wallpaper, with a grey status line after the service icon naming the service; on
// answering the wallpaper dissolves into the caller's photo (or Viber's purple
// background) under a 75 % black layer, the white-bordered Viber panel and the
// connection-quality line appear, and the decline button, enlarged, moves under the
// centre. One second after the answer the quality turns from poor to excellent.
//
// Like every themed call screen it overrides only viewDidLoad() and updateState(), both
// after the base.

#include <memory>
#include <string>

#include "call/QBCallVC.h"

class QBCallViberAudioVC : public QBCallVC {
 public:
  QBCallViberAudioVC();
  std::string className() const override { return "QBCallViberAudioVC"; }

  // outlets
  kit::Outlet<kit::View> viewViber;
  kit::Outlet<kit::Label> labelConectionQuality;
  kit::Outlet<kit::Label> labelConectionQualityValue;
  /// The darkening layer over the whole screen, made by the screen rather than the scene.
  std::shared_ptr<kit::View> overlayAlt;

  void declareOutlets(kit::OutletCheck& check) const override;
  void viewDidLoad() override;
  void updateState() override;

 private:
  void applyWaiting();
  void applyCalling();
  void applyConnecting();
  void applyAnswer();
  void styleViberPadButtons();
};
