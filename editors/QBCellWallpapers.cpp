/*
 * Runs the wallpapers row of the behaviour screen. awakeFromNib gives each of the two previews a
 * caption and edit and reset closures, which call back into the cell through a weak pointer, and
 * then shows the current pictures. An edit checks photo-library access and presents the cell's
 * picker. The picked photo is posted to the main run loop before it is written as PNG and the
 * previews are refreshed. A reset writes the built-in picture under the same file name. A preview
 * is treated as the hang one only when it is the hang outlet's view; every other preview is
 * treated as the call one.
 */
#include "editors/QBCellWallpapers.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Strings.h"
#include "kit/services/Permissions.h"
#include "kit/services/SystemURL.h"
#include "kit/ui/Screen.h"
#include "model/ICFileManager.h"
#include "model/QBBehavior.h"

namespace {

// Height of the main screen's bounds. The hang wallpaper getters take it as a parameter.
double screenHeight() {
  return kit::Screen::main().bounds().height();
}

/// Writes `picture` as `fileName` among the wallpapers; false when it cannot be encoded.
bool writeWallpaper(const kit::Image& picture, const char* fileName) {
  // An empty encoding counts as failure. Nothing is written, and because callers still refresh,
  // the preview keeps showing the stored picture.
  const auto png = picture.encodePng();
  if (png.empty()) {
    kit::console::log(std::string("Wallpaper: the picture cannot be saved as ") + fileName +
                      "; the old one stays");
    return false;
  }
  auto& files = ICFileManager::shared();
  // A failed write keeps the old file; the previews show whatever the folder holds.
  files.saveFile(png, fileName, files.wallpapersDirectory());
  // True means only that a PNG was produced, not that saveFile succeeded.
  return true;
}

}  // namespace

QBCellWallpapers::QBCellWallpapers()
    : kit::TableViewCell(kit::TableViewCellStyle::custom, kReuseIdentifier),
      imagePicker(AAImagePicker::make()) {}

// Closures stored in the previews, the picker and the permission request capture this weak
// pointer, so none of them keeps the cell alive. Each closure locks it and does nothing once the
// cell is gone.
std::weak_ptr<QBCellWallpapers> QBCellWallpapers::weakSelf() {
  return std::static_pointer_cast<QBCellWallpapers>(shared_from_this());
}

bool QBCellWallpapers::isHang(const QBViewWallpaper& view) const {
  // Compares addresses with the hang outlet. If that outlet has expired, lock gives null and every
  // view counts as the call preview.
  return viewWallpaperHang.lock().get() == &view;
}

void QBCellWallpapers::awakeFromNib() {
  setSelectionStyle(kit::TableViewCellSelectionStyle::none);
  // One weak pointer is shared by all four closures set in the loop.
  const auto weak = weakSelf();
  for (const auto& [outlet, key] :
       {std::pair{viewWallpaperCall, "t_call"}, std::pair{viewWallpaperHang, "t_hang"}}) {
    auto view = outlet.lock();
    // An unwired outlet is skipped; the other preview is still set up.
    if (!view) continue;
    if (auto caption = view->label.lock()) caption->setText(kit::L(key));
    // The same closure body serves both previews, because the call or hang choice is made from the
    // view that invokes it.
    view->actionEdit = [weak](QBViewWallpaper& edited) {
      if (auto self = weak.lock()) self->editWallpaper(self->isHang(edited));
    };
    view->actionReset = [weak](QBViewWallpaper& reset) {
      if (auto self = weak.lock()) self->resetWallpaper(reset);
    };
  }
  // Runs after the loop so both previews show a picture as soon as the cell wakes.
  refreshWallpapers();
}

// Pictures come from QBBehavior's getters, not from the bytes just written. After a save or reset,
// the preview shows whatever those getters return.
void QBCellWallpapers::refreshWallpapers() {
  if (auto call = viewWallpaperCall.lock()) {
    if (auto image = call->imageView.lock()) image->setImage(QBBehavior::callWallpaper());
  }
  if (auto hang = viewWallpaperHang.lock()) {
    if (auto image = hang->imageView.lock()) {
      image->setImage(QBBehavior::hangWallpaper(screenHeight()));
    }
  }
}

// This method is re-entered from the permission callback. When the answer is authorized, the
// second pass reaches the authorized case and presents the picker; any other answer ends without a
// message.
void QBCellWallpapers::editWallpaper(bool hang) {
  const auto status = kit::Permissions::status(kit::Permission::photoLibrary);
  switch (status) {
    case kit::AuthorizationStatus::restricted:
    case kit::AuthorizationStatus::denied:
      // For these two states the code does not ask again; it opens the settings URL instead.
      kit::SystemURL::open(kit::SystemURL::kOpenSettingsURLString);
      return;
    case kit::AuthorizationStatus::notDetermined:
      kit::Permissions::requestAccess(kit::Permission::photoLibrary,
                                      [weak = weakSelf(), hang](kit::AuthorizationStatus answer) {
                                        auto self = weak.lock();
                                        if (self && answer == kit::AuthorizationStatus::authorized)
                                          self->editWallpaper(hang);
                                      });
      return;
    case kit::AuthorizationStatus::authorized:
      presentPicker(hang);
      return;
  }
}

// Only picking from the library is enabled: no camera, no video, no editing. didGetPhoto is
// replaced on every call, so the most recent edit's hang flag decides which file the photo goes
// to.
void QBCellWallpapers::presentPicker(bool hang) {
  AAImagePickerOptions options;
  options.takePhotoText = kit::L("t_camera");
  options.chooseFromLibraryText = kit::L("t_photo_library");
  options.cancelText = kit::L("b_cancel");
  options.allowsEditing = false;
  options.allowsPhoto = true;
  options.allowsVideo = false;
  options.allowsTake = false;
  options.allowsSelectFromLibrary = true;
  imagePicker->didGetPhoto = [weak = weakSelf(), hang](const kit::Image& photo,
                                                       const std::filesystem::path&) {
    // The save is posted to the main run loop, so the file write and the preview update run there
    // whatever thread the picker calls back on.
    kit::RunLoop::main().async([weak, hang, photo] {
      if (auto self = weak.lock()) self->saveWallpaper(photo, hang);
    });
  };
  imagePicker->present(options);
}

void QBCellWallpapers::saveWallpaper(const kit::Image& photo, bool hang) {
  // The write result is ignored; the refresh runs either way.
  writeWallpaper(photo, hang ? kHangFileName : kCallFileName);
  refreshWallpapers();
}

void QBCellWallpapers::resetWallpaper(QBViewWallpaper& view) {
  if (isHang(view)) {
    // The hang default is sized by screen height. The call default is a named image asset.
    writeWallpaper(QBBehavior::defaultHangWallpaper(screenHeight()), kHangFileName);
  } else {
    writeWallpaper(kit::Image::named("im_wallpaper_call"), kCallFileName);
  }
  refreshWallpapers();
}

void QBCellWallpapers::layoutSubviews() {
  kit::TableViewCell::layoutSubviews();
  const kit::Rect area = contentView().bounds();
  // Two equal columns with three side margins. For example, a width of 375 gives (375 - 48) / 2 =
  // 163.5.
  const double columnWidth = (area.width() - 3 * kSideMargin) / 2;
  // For example, a content height of 120 gives a frame height of 120 - 28 = 92.
  const double height = area.height() - 2 * kTopMargin;
  if (auto call = viewWallpaperCall.lock()) {
    call->setFrame(kit::Rect::make(kSideMargin, kTopMargin, columnWidth, height));
  }
  if (auto hang = viewWallpaperHang.lock()) {
    // With a column width of 163.5, the hang preview starts at x = 32 + 163.5 = 195.5 and ends at
    // 359, which leaves a 16-point right margin matching the left one.
    hang->setFrame(kit::Rect::make(2 * kSideMargin + columnWidth, kTopMargin, columnWidth, height));
  }
}
