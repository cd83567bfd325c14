#pragma once
// The app's one front end to the system photo and video picker. A screen keeps one for
// its whole life, sets the closures it cares about and calls present() with fresh
// options: an action sheet lists the sources (take a photo, take a video, choose from the
// library, and browse files where the desktop has a file chooser), the system picker
// opens for the one chosen, and the picked photo (resized when asked) or the picked
// video's file with a thumbnail of its first frame comes back through the closures, on
// the main thread, before the picker closes. A browsed file goes the way a library pick
// goes (the crop step when editing is on); a cancelled file chooser counts as a
// cancelled picker.
//
// The screens check the photo library permission themselves before calling present().

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/AAImagePickerOptions.h"
#include "kit/graphics/Image.h"
#include "kit/systemui/ImagePickerController.h"
#include "kit/ui/AlertController.h"

class AAImagePicker : public kit::ImagePickerControllerDelegate,
                      public std::enable_shared_from_this<AAImagePicker> {
 public:
  /// The message the app stops with when there is no screen to present from.
  static constexpr const char* kNoKeyWindowMessage =
      "AAImagePicker - Application key window not found. Please check UIWindow in AppDelegate.";
  /// The start of the console line written when a video's thumbnail cannot be made.
  static constexpr const char* kThumbnailErrorPrefix =
      "AAImagePicker - Error generating thumbnail: ";

  /// One entry of the source sheet.
  struct Source {
    std::string title;
    kit::ImagePickerSourceType type;
    kit::ImagePickerCameraCaptureMode captureMode = kit::ImagePickerCameraCaptureMode::photo;
  };

  static std::shared_ptr<AAImagePicker> make();

  /// The system picker, made on first use (editing allowed) and reused.
  std::shared_ptr<kit::ImagePickerController> imagePicker();
  /// The source sheet last built.
  std::shared_ptr<kit::AlertController> alertController;
  /// The options of the current presentation.
  AAImagePickerOptions options;

  std::function<void(std::optional<kit::Image>, std::optional<std::string>)>
      getImage;  // never called
  std::function<void(const kit::Image& photo, const std::filesystem::path& url)> didGetPhoto;
  std::function<void(const std::optional<kit::Image>& thumbnail, const std::filesystem::path& url)>
      didGetVideo;
  /// The user cancelled the system picker.
  std::function<void()> didDeny;
  /// The user cancelled the sheet, or a picked item had no picture.
  std::function<void()> didCancel;
  std::function<void()> viewImageCallback;
  std::function<void()> didFail;  // never called

  /// Replaces the options when given, then shows the source sheet (nothing when no
  /// source is offered).
  void present(std::optional<AAImagePickerOptions> newOptions = std::nullopt);
  /// The sources the sheet offers for the current options, in order.
  std::vector<Source> sources() const;
  /// The first frame of the video at `url`, upright; nothing (and the console line) when
  /// it cannot be made.
  static std::optional<kit::Image> videoThumbnail(const std::filesystem::path& url);
  /// The top-most screen, following presented screens and the tops of presented
  /// navigation stacks; stops the app when there is no window with a root screen.
  static kit::ViewController& presenter();

  // the system picker's callbacks
  void imagePickerDidFinishPicking(kit::ImagePickerController& picker,
                                   const kit::PickedMedia& media) override;
  void imagePickerDidCancel(kit::ImagePickerController& picker) override;

 private:
  AAImagePicker() = default;
  void openPicker(const Source& source);
  /// The system picker set up for `source` and the current options.
  std::shared_ptr<kit::ImagePickerController> preparedPicker(const Source& source);
  void browseFiles(const Source& source);
  void pickBrowsedFile(const Source& source, const std::filesystem::path& file);
  void deliverPhoto(const kit::PickedMedia& media);

  std::shared_ptr<kit::ImagePickerController> imagePicker_;
};
