#pragma once
// The in-call button pad: mute, keypad, speaker, add call, FaceTime, contacts, and on some
// screens a camera switch. Mute, speaker and FaceTime toggle; the camera switch asks for
// the other camera; the rest only flash when pressed. The pad knows nothing about sound
// or video: it reports the speaker and camera toggles and the switch through closures.

#include <functional>
#include <string>

#include "call/QBViewPadButton.h"
#include "kit/ui/View.h"

class QBViewPad : public kit::View {
 public:
  using View::View;
  std::string className() const override { return "QBViewPad"; }

  // outlets, wired by the scene; any of them may be missing
  kit::Outlet<QBViewPadButton> mute;
  kit::Outlet<QBViewPadButton> keypad;
  kit::Outlet<QBViewPadButton> speaker;
  kit::Outlet<QBViewPadButton> call;
  kit::Outlet<QBViewPadButton> faceTime;
  kit::Outlet<QBViewPadButton> contacts;
  kit::Outlet<QBViewPadButton> switchCamera;

  /// Hears the new speaker state.
  std::function<void(bool)> onSpeakerSelection;
  /// Hears a tap on the camera switch.
  std::function<void()> onCameraSwitch;
  /// Hears the new camera state (the FaceTime button).
  std::function<void(bool)> onCamera;

  /// Sets the captions and installs the actions (running it again changes nothing).
  void awakeFromNib();

  // actions of the buttons
  /// Toggles mute (the fake call has no microphone to mute).
  void onMute();
  /// Toggles the speaker and reports the new state.
  void onSpeaker();
  /// Reports a tap on the camera switch.
  void onSwitch();
  /// Toggles the camera and reports the new state.
  void onCameraOn();

 private:
  /// Runs `action` on this pad when `padButton`'s inner button is tapped.
  void installAction(const kit::Outlet<QBViewPadButton>& padButton, void (QBViewPad::*action)());
};
