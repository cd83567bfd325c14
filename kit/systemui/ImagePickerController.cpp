#include "kit/systemui/ImagePickerController.h"

#include <algorithm>

#include "kit/media/CameraSelection.h"
#include "kit/media/CameraSources.h"
#include "kit/services/FileChooserPortal.h"
#include "kit/systemui/CameraCaptureVC.h"
#include "kit/systemui/PhotoGridVC.h"
#include "kit/systemui/SquareCropVC.h"

namespace kit {

// The checks never wait: the system's cameras are behind the Camera portal or PipeWire,
// which may take seconds (the portal asks the user), and the picker's sheet is built
// with these answers. A source answers with what it knows now (its last listing, which
// it starts in the background when it has none); before its first listing, with whether
// the device shows any way to a camera. Offering the camera where none turns up costs the
// user the capture screen's "no camera"; leaving it out where one is would hide it.

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
  if (source == ImagePickerSourceType::files) return FileChooserPortal::onDesktop() != nullptr;
  if (source != ImagePickerSourceType::camera) return true;
  auto camera = media::CameraSources::current();
  if (!camera) return false;
  const auto known = camera->knownDevices();
  return known ? !known->empty() : camera->mayHaveCameras();
}

bool ImagePickerController::isCameraDeviceAvailable(ImagePickerCameraDevice device) {
  auto camera = media::CameraSources::current();
  if (!camera) return false;
  const auto devices = camera->knownDevices();
  // Which side a camera faces is known only from a listing: until then the rear one, the
  // picker's default (the capture screen opens the other side where there is no rear).
  if (!devices) return device == ImagePickerCameraDevice::rear && camera->mayHaveCameras();
  return media::selectCamera(*devices, device == ImagePickerCameraDevice::front
                                           ? media::CameraPosition::front
                                           : media::CameraPosition::back)
             .has_value() &&
         (device == ImagePickerCameraDevice::rear || devices->size() > 1);
}

bool ImagePickerController::allows(PickedMediaType type) const {
  return std::find(mediaTypes.begin(), mediaTypes.end(), type) != mediaTypes.end();
}

void ImagePickerController::reset() {
  auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
  std::shared_ptr<ViewController> first;
  if (sourceType == ImagePickerSourceType::camera) {
    first = std::make_shared<CameraCaptureVC>(self);
  } else {
    first = std::make_shared<PhotoGridVC>(self);
  }
  setViewControllers({first});
}

bool ImagePickerController::choose(const std::filesystem::path& file, AssetKind kind) {
  PickedMedia media;
  if (kind == AssetKind::video) {
    media.mediaType = PickedMediaType::movie;
    media.mediaURL = file;
    finishPicking(media);
    return false;
  }
  // A picture that does not decode is handed over without an image (logged by Image):
  // the picker's owner decides what that means.
  media.originalImage = Image::fromFile(file);
  if (media.originalImage && allowsEditing) {
    auto self = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    auto crop = std::make_shared<SquareCropVC>(self, *media.originalImage);
    if (viewControllers().empty()) {
      setViewControllers({crop});
    } else {
      pushViewController(crop, true);
    }
    return true;
  }
  finishPicking(media);
  return false;
}

void ImagePickerController::finishPicking(const PickedMedia& media) {
  if (auto listener = delegate.lock()) listener->imagePickerDidFinishPicking(*this, media);
}

void ImagePickerController::cancel() {
  if (auto listener = delegate.lock()) listener->imagePickerDidCancel(*this);
}

}  // namespace kit
