/*
 * Combines several camera sources into one, asking them in order. devices() stores the source that
 * answered in answering_, and name() and open() then go to that source. listDevices() and
 * knownDevices() pass through the CameraListingWorker, which calls back into this object. A source
 * whose access was refused ends the search with no cameras and makes accessRefused() true.
 */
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

// Copies the pointer under the lock, so the source stays alive after the lock is released.
std::shared_ptr<CameraSource> SystemCameraSource::answering() const {
  std::lock_guard lock(mutex_);
  return answering_;
}

std::string SystemCameraSource::name() const {
  auto source = answering();
  return source ? source->name() : "system";
}

// If PipeWire lists none and is not refused, V4L2 is asked. If V4L2 lists two webcams, it becomes
// the answering source. When no source answers, or one was refused, answering_ becomes null and
// open() fails.
std::vector<CameraDevice> SystemCameraSource::devices() {
  std::shared_ptr<CameraSource> answered;
  std::vector<CameraDevice> found;
  for (const auto& source : sources_) {
    found = source->devices();
    if (source->accessRefused()) {
      found.clear();
      break;
    }
    if (!found.empty()) {
      answered = source;
      break;
    }
  }
  // The lock covers only the store, not the listing, which may wait for the portal.
  std::lock_guard lock(mutex_);
  answering_ = answered;
  return found;
}

void SystemCameraSource::listDevices(DevicesDone done) {
  listing_.request(*this, std::move(done));
}

std::optional<std::vector<CameraDevice>> SystemCameraSource::knownDevices() {
  // The portal keeps a refusal: listing again would only ask it to say no again.
  if (accessRefused()) return std::vector<CameraDevice>{};
  return listing_.known(*this);
}

bool SystemCameraSource::mayHaveCameras() {
  if (accessRefused()) return false;
  for (const auto& source : sources_) {
    if (source->mayHaveCameras()) return true;
  }
  return false;
}

CameraOpenResult SystemCameraSource::open(const CameraDevice& device) {
  // Only the capture session calls this, with a device the last devices() listed.
  auto source = answering();
  if (!source) return std::string("no camera source has this camera");
  return source->open(device);
}

bool SystemCameraSource::accessRefused() const {
  for (const auto& source : sources_) {
    if (source->accessRefused()) return true;
  }
  return false;
}

}  // namespace kit::media
