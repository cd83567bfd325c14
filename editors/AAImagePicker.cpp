/*
 * Offers photo and video sources in an action sheet and runs the chosen one. The sources can be
 * camera capture, the photo library, the saved album or a desktop file chooser. Camera and library
 * choices open a lazily made ImagePickerController that is reused and configured per source. Files
 * go through the chooser portal and are then loaded into that same picker. The picker reports back
 * through the delegate methods, which turn the result into didGetPhoto, didGetVideo, didCancel or
 * didDeny callbacks. Every closure holds this object weakly, so it must be owned by a shared_ptr,
 * which make() provides.
 */
#include "editors/AAImagePicker.h"

#include <variant>

#include "editors/AAResizer.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Strings.h"
#include "kit/media/MediaAsset.h"
#include "kit/services/FileChooserPortal.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

using kit::ImagePickerSourceType;

std::shared_ptr<AAImagePicker> AAImagePicker::make() {
  // Owned by a shared_ptr so that weak_from_this() and shared_from_this() work in the closures and
  // delegate calls.
  return std::shared_ptr<AAImagePicker>(new AAImagePicker());
}

std::shared_ptr<kit::ImagePickerController> AAImagePicker::imagePicker() {
  // Made once and reused for every later source; its allowsEditing is overwritten by
  // preparedPicker() each time.
  if (!imagePicker_) {
    imagePicker_ = std::make_shared<kit::ImagePickerController>();
    imagePicker_->delegate = weak_from_this();
    imagePicker_->allowsEditing = true;
    imagePicker_->setModalPresentationStyle(kit::ModalPresentationStyle::fullScreen);
  }
  return imagePicker_;
}

std::vector<AAImagePicker::Source> AAImagePicker::sources() const {
  std::vector<Source> list;
  // Camera entries need both the option and a camera. Photo comes before video when both are
  // allowed.
  if (options.allowsTake &&
      kit::ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::camera)) {
    if (options.allowsPhoto) list.push_back({options.takePhotoText, ImagePickerSourceType::camera});
    if (options.allowsVideo) {
      list.push_back({options.takeVideoText, ImagePickerSourceType::camera,
                      kit::ImagePickerCameraCaptureMode::video});
    }
  }
  if (options.allowsSelectFromLibrary) {
    // The saved album is offered only as a fallback when the library is unavailable.
    if (kit::ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::photoLibrary)) {
      list.push_back({options.chooseFromLibraryText, ImagePickerSourceType::photoLibrary});
    } else if (kit::ImagePickerController::isSourceTypeAvailable(
                   ImagePickerSourceType::savedPhotosAlbum)) {
      list.push_back({options.chooseFromPhotoRollText, ImagePickerSourceType::savedPhotosAlbum});
    }
    if (kit::ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::files)) {
      list.push_back(
          {options.browseFilesText.empty() ? kit::L("b_browse_files") : options.browseFilesText,
           ImagePickerSourceType::files});
    }
  }
  // For example, with a camera missing but the library and files available, the list is library
  // then browse files.
  return list;
}

void AAImagePicker::present(std::optional<AAImagePickerOptions> newOptions) {
  // Given options replace the stored ones; with none, the previous options stay.
  if (newOptions) options = std::move(*newOptions);
  const auto list = sources();
  // With no source, nothing is shown and no callback fires.
  if (list.empty()) return;
  alertController = kit::AlertController::make("", "", kit::AlertControllerStyle::actionSheet);
  std::weak_ptr<AAImagePicker> weak = weak_from_this();
  for (const auto& source : list) {
    // Each action captures its own copy of the source, so every entry opens the right one.
    alertController->addAction(source.title, kit::AlertActionStyle::defaultStyle, [weak, source] {
      if (auto self = weak.lock()) self->openPicker(source);
    });
  }
  alertController->addAction(options.cancelText, kit::AlertActionStyle::cancel, [weak] {
    auto self = weak.lock();
    if (self && self->didCancel) self->didCancel();
  });
  // The view entry is added only when allowed and a handler exists, and it comes after cancel.
  if (options.allowView && viewImageCallback) {
    alertController->addAction(options.viewPhotoText, kit::AlertActionStyle::defaultStyle, [weak] {
      auto self = weak.lock();
      if (self && self->viewImageCallback) self->viewImageCallback();
    });
  }
  presenter().present(alertController, true);
}

void AAImagePicker::openPicker(const Source& source) {
  // Files take the chooser path and do not present the picker directly.
  if (source.type == ImagePickerSourceType::files) return browseFiles(source);
  auto picker = preparedPicker(source);
  picker->reset();
  presenter().present(picker, true);
}

std::shared_ptr<kit::ImagePickerController> AAImagePicker::preparedPicker(const Source& source) {
  auto picker = imagePicker();
  picker->sourceType = source.type;
  picker->cameraCaptureMode = source.captureMode;
  // Reset to rear each time so a front camera from an earlier call does not carry over.
  picker->cameraDevice = kit::ImagePickerCameraDevice::rear;
  if (source.type == ImagePickerSourceType::camera && options.defaultsToFrontCamera &&
      kit::ImagePickerController::isCameraDeviceAvailable(kit::ImagePickerCameraDevice::front)) {
    picker->cameraDevice = kit::ImagePickerCameraDevice::front;
  }
  picker->allowsEditing = options.allowsEditing;
  picker->mediaTypes.clear();
  // The list is rebuilt per call; with neither photo nor video allowed it stays empty.
  if (options.allowsPhoto) picker->mediaTypes.push_back(kit::PickedMediaType::image);
  if (options.allowsVideo) picker->mediaTypes.push_back(kit::PickedMediaType::movie);
  return picker;
}

void AAImagePicker::browseFiles(const Source& source) {
  auto portal = kit::FileChooserPortal::onDesktop();
  // Without a desktop chooser the call ends quietly, with no callback.
  if (!portal) return;
  kit::FileChooserPortal::Filter filter{kit::L("t_choose_file"), {}};
  if (options.allowsPhoto) filter.mimeTypes.push_back("image/*");
  if (options.allowsVideo) filter.mimeTypes.push_back("video/*");
  std::weak_ptr<AAImagePicker> weak = weak_from_this();
  portal->openFile(kit::L("t_choose_file"), {filter},
                   [weak, source](const std::optional<std::filesystem::path>& file) {
                     auto self = weak.lock();
                     if (!self) return;
                     // No file means the chooser was dismissed, which is reported as a denial.
                     if (!file) {
                       if (self->didDeny) self->didDeny();
                       return;
                     }
                     self->pickBrowsedFile(source, *file);
                   });
}

void AAImagePicker::pickBrowsedFile(const Source& source, const std::filesystem::path& file) {
  auto picker = preparedPicker(source);
  // Clears the picker's screens before the file is handed to it.
  picker->setViewControllers({});
  // The chooser's filter asked for pictures and videos; anything else is tried as a
  // picture, and one that does not decode comes back as a cancel.
  const auto kind = kit::PhotoLibrary::kindOf(file).value_or(kit::AssetKind::photo);
  // The picker is presented only when choose() succeeds.
  if (picker->choose(file, kind)) presenter().present(picker, true);
}

kit::ViewController& AAImagePicker::presenter() {
  kit::Window* window = kit::Window::current();
  kit::ViewController* top = window ? kit::rootViewController(*window) : nullptr;
  // With no window or root controller the program stops with a fatal error.
  if (!top) kit::console::fatal(kNoKeyWindowMessage);
  while (auto presented = top->presentedViewController()) {
    top = presented.get();
    auto* navigation = dynamic_cast<kit::NavigationController*>(top);
    // Inside a navigation controller the search goes on from its top screen. For root → nav(A, B),
    // the result is B.
    if (navigation && navigation->topViewController()) top = navigation->topViewController();
  }
  return *top;
}

void AAImagePicker::imagePickerDidFinishPicking(kit::ImagePickerController& picker,
                                                const kit::PickedMedia& media) {
  // Keep this object and the picker alive through closures that may drop them.
  auto self = shared_from_this();
  auto keptPicker = std::static_pointer_cast<kit::ImagePickerController>(picker.shared_from_this());
  if (media.mediaType == kit::PickedMediaType::image) {
    // An image result with neither the edited nor the original picture counts as a cancel.
    if (!media.editedImage && !media.originalImage) {
      if (didCancel) didCancel();
      return;  // the picker stays open
    }
    deliverPhoto(media);
  } else if (media.mediaType == kit::PickedMediaType::movie && media.mediaURL) {
    auto thumbnail = videoThumbnail(*media.mediaURL);
    if (didGetVideo) didGetVideo(thumbnail, *media.mediaURL);
  }
  // A browsed file needs no crop step and came without the picker on screen.
  if (keptPicker->presentingViewController()) keptPicker->dismiss(true);
}

void AAImagePicker::deliverPhoto(const kit::PickedMedia& media) {
  // The edited picture is preferred over the original.
  kit::Image photo = media.editedImage ? *media.editedImage : *media.originalImage;
  const kit::Image picked = photo;
  if (options.resizeWidth) {
    if (auto resized = AAResize(picked, AAResizer::width, *options.resizeWidth)) photo = *resized;
  }
  // Scaling starts again from the photo as picked; its result replaces the width's.
  if (options.resizeScale) {
    // With both options set, the scaled original wins: width 800 and scale 0.5 yield the picked
    // picture at half size. A failed resize keeps the previous result.
    if (auto resized = AAResize(picked, AAResizer::scale, *options.resizeScale)) photo = *resized;
  }
  // Photos are delivered with an empty path.
  if (didGetPhoto) didGetPhoto(photo, std::filesystem::path());
}

void AAImagePicker::imagePickerDidCancel(kit::ImagePickerController& picker) {
  // Keeps this object alive while the dismiss and the callback run.
  auto self = shared_from_this();
  picker.dismiss(true);
  if (didDeny) didDeny();
}

std::optional<kit::Image> AAImagePicker::videoThumbnail(const std::filesystem::path& url) {
  auto frame = kit::media::MediaAsset::firstFrame(url);
  if (auto* failure = std::get_if<std::string>(&frame)) {
    kit::console::log(std::string(kThumbnailErrorPrefix) + *failure);
    // A failure is logged with its prefix and gives no thumbnail; didGetVideo still receives the
    // URL.
    return std::nullopt;
  }
  return std::get<kit::Image>(std::move(frame));
}
