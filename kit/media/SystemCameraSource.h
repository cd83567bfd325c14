#pragma once
// The device's own cameras: several sources asked in order, the first that has cameras
// giving them (PipeWire first, then V4L2 webcams where PipeWire offers none). A source
// whose access the user refused ends the search: the refusal holds for the cameras
// whatever the way to them. Listing for a screen happens on a worker (the portal may wait
// for the user), answered on the main queue.

#include <memory>
#include <mutex>
#include <vector>

#include "kit/media/CameraListingWorker.h"
#include "kit/media/CameraSource.h"

namespace kit::media {

class SystemCameraSource : public CameraSource {
 public:
  explicit SystemCameraSource(std::vector<std::shared_ptr<CameraSource>> sources);
  /// PipeWire, then V4L2.
  static std::shared_ptr<SystemCameraSource> standard();

  /// The name of the source that gave the last cameras ("pipewire", "v4l2"), or "system".
  std::string name() const override;
  std::vector<CameraDevice> devices() override;
  /// Lists on a worker; the answer comes through the main queue.
  void listDevices(DevicesDone done) override;
  /// The last listing's cameras (none after a refusal); see CameraListingWorker::known.
  std::optional<std::vector<CameraDevice>> knownDevices() override;
  /// Whether any of the sources may have cameras, unless access was refused.
  bool mayHaveCameras() override;
  /// Opens `device` with the source that listed it.
  CameraOpenResult open(const CameraDevice& device) override;
  bool accessRefused() const override;

 private:
  std::shared_ptr<CameraSource> answering() const;

  const std::vector<std::shared_ptr<CameraSource>> sources_;
  CameraListingWorker listing_;
  mutable std::mutex mutex_;  // devices() runs on the listing worker, open() on a capture one
  std::shared_ptr<CameraSource> answering_;  // guarded by mutex_: the source of the last devices()
};

}  // namespace kit::media
