#pragma once
// What one presentation of the image picker offers (AAImagePicker.h). A screen makes a
// fresh one for each presentation and changes only the fields it needs.

#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/Geometry.h"

namespace kit {
class View;
class ViewController;
}  // namespace kit

struct AAImagePickerOptions {
  bool allowsEditing = false;
  double rotateCameraImage = 0;       // not used by the picker
  std::optional<double> resizeWidth;  // resize a picked photo to this width
  std::optional<double> resizeScale;  // resize a picked photo by this factor (wins)
  std::weak_ptr<kit::ViewController> presentController;  // not used as the presenter
  std::string cancelText = "Cancel";
  std::string chooseFromLibraryText = "Choose From Library";
  std::string chooseFromPhotoRollText = "Choose From Photo Roll";
  std::string takePhotoText = "Take Photo";
  std::string takeVideoText = "Take Video";
  std::string viewPhotoText = "View";
  /// The desktop's file chooser, offered after the library where the desktop has one;
  /// empty for the string table's "b_browse_files".
  std::string browseFilesText;
  bool allowView = true;
  bool allowsPhoto = true;
  bool allowsVideo = true;
  bool allowsTake = true;
  bool allowsSelectFromLibrary = true;
  bool iPadUsesFullScreenCamera = false;
  bool defaultsToFrontCamera = false;
  std::weak_ptr<kit::View> presentingView;  // the sheet's anchor on a tablet
  std::optional<kit::Rect> presentingRect;  // the popovers' anchor rectangle on a tablet
};
