/*
 * Hands a video call screen's pad closures that act on the camera tile. Each closure locks both
 * the screen and the tile on every tap and does nothing unless both are still alive.
 */
#include "call/QBCameraPadActions.h"

void installCameraPadActions(QBViewPad& pad, std::weak_ptr<const void> screen,
                             kit::Outlet<FLCameraView> camera) {
  // This call must come first: it takes copies, and the next line then moves the originals into
  // the on/off action.
  installCameraSwitchAction(pad, screen, camera);
  installCameraOnOffAction(pad, std::move(screen), std::move(camera));
}

void installCameraSwitchAction(QBViewPad& pad, std::weak_ptr<const void> screen,
                               kit::Outlet<FLCameraView> camera) {
  pad.onCameraSwitch = [screen = std::move(screen), camera = std::move(camera)] {
    auto alive = screen.lock();
    auto tile = camera.lock();
    if (alive && tile) tile->switchCamera();
  };
}

void installCameraOnOffAction(QBViewPad& pad, std::weak_ptr<const void> screen,
                              kit::Outlet<FLCameraView> camera) {
  pad.onCamera = [screen = std::move(screen), camera = std::move(camera)](bool on) {
    auto alive = screen.lock();
    auto tile = camera.lock();
    if (alive && tile) tile->setCameraOn(on);
  };
}
