#pragma once
// The camera operations a video call screen installs on its button pad: the switch button
// asks the camera tile for the other camera, the FaceTime (camera) button shows or hides
// the tile. The closures hold the screen and the tile weakly and do nothing once either is
// gone.

#include <memory>

#include "call/FLCameraView.h"
#include "call/QBViewPad.h"

/// Sets `pad`'s onCameraSwitch and onCamera to act on `camera` while `screen` lives.
void installCameraPadActions(QBViewPad& pad, std::weak_ptr<const void> screen,
                             kit::Outlet<FLCameraView> camera);

/// Sets only `pad`'s onCamera (the tile shown or hidden), for a screen without a switch.
void installCameraOnOffAction(QBViewPad& pad, std::weak_ptr<const void> screen,
                              kit::Outlet<FLCameraView> camera);

/// Sets only `pad`'s onCameraSwitch, for a screen whose camera button has no on/off.
void installCameraSwitchAction(QBViewPad& pad, std::weak_ptr<const void> screen,
                               kit::Outlet<FLCameraView> camera);
