#pragma once
// The WhatsApp audio call. It rings like the phone's own screen over the call wallpaper,
// with a grey status line after the service icon naming the service; on answering the
// wallpaper dissolves into the chat wallpaper, the labels turn light, the encryption
// notice, a half-transparent avatar, the add-user icon and the rounded pane behind the
// pad appear, and the decline button becomes the round hang-up button in the centre.
//
// Like every themed call screen it overrides only viewDidLoad() and updateState(), both
// after the base.

#include <string>

#include "call/QBCallVC.h"

class QBCallWhatsAppAudioVC : public QBCallVC {
 public:
  std::string className() const override { return "QBCallWhatsAppAudioVC"; }

  // outlets
  kit::Outlet<kit::View> viewEncryption;
  kit::Outlet<kit::Label> labelEncryption;
  kit::Outlet<kit::ImageView> imageViewAddUser;
  kit::Outlet<kit::ImageView> imageViewAvatar;
  kit::Outlet<kit::View> viewPadPane;

  void declareOutlets(kit::OutletCheck& check) const override;
  void viewDidLoad() override;
  void updateState() override;

 private:
  void applyWaiting();
  void applyCalling();
  void applyConnecting();
  void moveHangUpToAnchor();
};
