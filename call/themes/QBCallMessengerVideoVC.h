#pragma once
// The Messenger video call: everything of the audio call, with the tray's camera and
// camera-switch buttons shown but disabled, and once answered the video message playing
// inside the card while the blur, the avatar and the caller's lines fade out; at the
// hang-up the blur returns over the picture.

#include <string>

#include "call/themes/QBCallMessengerAudioVC.h"

class QBCallMessengerVideoVC : public QBCallMessengerAudioVC {
 public:
  std::string className() const override { return "QBCallMessengerVideoVC"; }

  void viewDidLoad() override;
  void updateState() override;

 private:
  void applyAnswer();
  void applyCancelled();
};
