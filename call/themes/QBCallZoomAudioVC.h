#pragma once
// The Zoom audio call. It rings like the phone's own screen over the blurred call
// wallpaper, with a grey status line after the service icon naming the service; on
// answering it becomes Zoom's meeting view: wallpaper, blur and caller labels fade to a
// black screen, the bar with the leave button slides down from the top, the toolbar
// slides up from the bottom, and the caller's picture shows in the middle.
//
// Like every themed call screen it overrides only viewDidLoad() and updateState(), both
// after the base.

#include <string>

#include "call/QBCallVC.h"

class QBCallZoomAudioVC : public QBCallVC {
 public:
  std::string className() const override { return "QBCallZoomAudioVC"; }

  // outlets
  kit::Outlet<kit::Button> buttonCancelAlt;
  kit::Outlet<kit::View> viewNavbar;
  kit::Outlet<kit::ImageView> imageViewAvatar;

  void declareOutlets(kit::OutletCheck& check) const override;
  void viewDidLoad() override;
  void updateState() override;

 private:
  void applyWaiting();
  void applyCalling();
  void applyConnecting();
  void applyCancelled();
};
