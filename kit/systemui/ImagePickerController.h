#pragma once
// The system's photo and video picker: a navigation stack presented over the app that
// lets the user choose from the photo library (PhotoGridVC, then SquareCropVC when
// editing is on) or take a photo or video with the camera (CameraCaptureVC). A file the
// desktop's file chooser gave (the files source: the chooser is the desktop's own
// window, see FileChooserPortal) goes the library's way through choose(). It tells its
// delegate what was picked, or that the user cancelled; the presenter dismisses it.
//
// Set the source, media types and editing, then call reset() and present it. The
// controller is kept and reused: reset() starts the stack afresh for the next time.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "kit/graphics/Image.h"
#include "kit/services/PhotoLibrary.h"
#include "kit/ui/NavigationController.h"

namespace kit {

enum class ImagePickerSourceType {
  photoLibrary,
  camera,
  savedPhotosAlbum,
  files,  // the desktop's file chooser
};
enum class ImagePickerCameraDevice { rear, front };
enum class PickedMediaType { image, movie };
enum class ImagePickerCameraCaptureMode { photo, video };

/// What the user picked (the information a finished pick carries).
struct PickedMedia {
  PickedMediaType mediaType = PickedMediaType::image;
  std::optional<Image> originalImage;
  /// The cropped picture, when editing was on.
  std::optional<Image> editedImage;
  /// The video's file.
  std::optional<std::filesystem::path> mediaURL;
};

class ImagePickerController;

class ImagePickerControllerDelegate {
 public:
  virtual ~ImagePickerControllerDelegate() = default;
  virtual void imagePickerDidFinishPicking(ImagePickerController& picker,
                                           const PickedMedia& media) = 0;
  virtual void imagePickerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public NavigationController {
 public:
  std::string className() const override { return "ImagePickerController"; }

  /// Whether the source can be offered: the library always (it may be empty), the camera
  /// when the chosen camera source has a camera, files when the desktop's bus has a file
  /// chooser portal. Never waits: the camera is judged by the source's last listing, or,
  /// before its first (which this starts), by whether the device shows a way to one.
  static bool isSourceTypeAvailable(ImagePickerSourceType source);
  static bool isCameraDeviceAvailable(ImagePickerCameraDevice device);

  ImagePickerSourceType sourceType = ImagePickerSourceType::photoLibrary;
  ImagePickerCameraDevice cameraDevice = ImagePickerCameraDevice::rear;
  /// What the shutter takes: a still, or a movie started and stopped by it.
  ImagePickerCameraCaptureMode cameraCaptureMode = ImagePickerCameraCaptureMode::photo;
  bool allowsEditing = false;
  /// What may be picked; photos and videos by default.
  std::vector<PickedMediaType> mediaTypes = {PickedMediaType::image, PickedMediaType::movie};
  std::weak_ptr<ImagePickerControllerDelegate> delegate;

  bool allows(PickedMediaType type) const;
  /// Starts the stack afresh at the source's first screen.
  void reset();

  /// Hands over `file` as the library does: a video at once; a picture decoded whole and,
  /// with editing on, through the crop step, pushed onto the stack (its first screen when
  /// the stack is empty); true when that step now waits for the user.
  bool choose(const std::filesystem::path& file, AssetKind kind);

  // for the picker's own screens
  void finishPicking(const PickedMedia& media);
  void cancel();
};

}  // namespace kit
