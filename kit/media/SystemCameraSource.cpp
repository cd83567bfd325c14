#include "kit/media/SystemCameraSource.h"

#include "kit/media/PipeWireCameraSource.h"
#include "kit/media/V4l2CameraSource.h"

namespace kit::media {

SystemCameraSource::SystemCameraSource(std::vector<std::shared_ptr<CameraSource>> sources)
    : sources_(std::move(sources)) {}

std::shared_ptr<SystemCameraSource> SystemCameraSource::standard() {
  return std::make_shared<SystemCameraSource>(std::vector<std::shared_ptr<CameraSource>>{
      std::make_shared<PipeWireCameraSource>(), std::make_shared<V4l2CameraSource>()});
}

std::string SystemCameraSource::name() const {
  return answering_ ? answering_->name() : "system";
}

std::vector<CameraDevice> SystemCameraSource::devices() {
  answering_.reset();
  for (const auto& source : sources_) {
    auto found = source->devices();
    if (source->accessRefused()) return {};
    if (!found.empty()) {
      answering_ = source;
      return found;
    }
  }
  return {};
}

CameraOpenResult SystemCameraSource::open(const CameraDevice& device) {
  // Only the capture session calls this, with a device the last devices() listed.
  if (!answering_) return std::string("no camera source has this camera");
  return answering_->open(device);
}

bool SystemCameraSource::accessRefused() const {
  for (const auto& source : sources_) {
    if (source->accessRefused()) return true;
  }
  return false;
}

}  // namespace kit::media
