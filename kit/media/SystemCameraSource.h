#pragma once
// The device's own cameras: several sources asked in order, the first that has cameras
// giving them (PipeWire first, then V4L2 webcams where PipeWire offers none). A source
// whose access the user refused ends the search: the refusal holds for the cameras
// whatever the way to them.

#include <memory>
#include <vector>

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
  /// Opens `device` with the source that listed it.
  CameraOpenResult open(const CameraDevice& device) override;
  bool accessRefused() const override;

 private:
  std::vector<std::shared_ptr<CameraSource>> sources_;
  std::shared_ptr<CameraSource> answering_;  // the source of the last devices()
};

}  // namespace kit::media
