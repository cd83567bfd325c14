#include "call/QBCameraPadActions.h"

void installCameraPadActions(QBViewPad& pad, std::weak_ptr<const void> screen,
                             kit::Outlet<FLCameraView> camera) {
  pad.onCameraSwitch = [screen, camera] {
    auto alive = screen.lock();
    auto tile = camera.lock();
    if (alive && tile) tile->switchCamera();
  };
  installCameraOnOffAction(pad, std::move(screen), std::move(camera));
}

void installCameraOnOffAction(QBViewPad& pad, std::weak_ptr<const void> screen,
                              kit::Outlet<FLCameraView> camera) {
  pad.onCamera = [screen = std::move(screen), camera = std::move(camera)](bool on) {
    auto alive = screen.lock();
    auto tile = camera.lock();
    if (alive && tile) tile->setCameraOn(on);
  };
}
