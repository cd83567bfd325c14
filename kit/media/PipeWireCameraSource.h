#pragma once
// Cameras through PipeWire: how Linux phones reach theirs (libcamera behind PipeWire), and
// how a desktop shares a webcam between apps. The connection goes through the desktop's
// Camera portal when a session bus and the portal are there (the portal asks the user and
// hands over a connection that shows only the cameras), else straight to the user's
// PipeWire daemon. libpipewire is opened with dlopen the first time cameras are looked for.
//
// Cameras are the nodes of media class "Video/Source" (those with a media role other than
// "Camera", such as shared screens, are left out), named by their description, with the
// side libcamera reports ("api.libcamera.location", among the node's own properties: each
// camera node is bound during the listing to read them) as their location. Pictures come
// as YUY2 or BGRx, or as JPEG (decoded by MjpegCameraStream), whichever the node offers.

#include <atomic>

#include "kit/media/CameraListingWorker.h"
#include "kit/media/CameraSource.h"

namespace kit::media {

class PipeWireCameraSource : public CameraSource {
 public:
  /// `portalTimeout`: how long to wait for each answer of the portal (the first asks the
  /// user) and for the daemon.
  explicit PipeWireCameraSource(double portalTimeout = 30);

  std::string name() const override { return "pipewire"; }
  std::vector<CameraDevice> devices() override;
  /// Lists on a worker (the portal may wait for the user); answers on the main queue.
  void listDevices(DevicesDone done) override;
  /// The last listing's cameras; see CameraListingWorker::known.
  std::optional<std::vector<CameraDevice>> knownDevices() override;
  /// Whether a session bus (the portal may be behind it) or the daemon's socket is there.
  bool mayHaveCameras() override;
  CameraOpenResult open(const CameraDevice& device) override;

  /// Whether the portal refused the cameras: no other way to them may be taken then.
  bool accessRefused() const override { return accessDenied_; }

 private:
  double portalTimeout_;
  CameraListingWorker listing_;
  std::atomic<bool> accessDenied_{false};
};

}  // namespace kit::media
