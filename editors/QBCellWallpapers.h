#pragma once
// The behaviour screen's wallpapers row: the ringing-call and the call-ended wallpaper
// side by side, each with Change (a photo from the library, saved as PNG) and Reset (the
// built-in picture written into the file).
//
// Change asks for the photo library first: undecided asks and goes straight on when
// allowed, denied or restricted opens the app's privacy page. A picked photo that cannot
// be encoded is skipped with a console line and the old wallpaper stays.

#include <memory>
#include <string>

#include "editors/AAImagePicker.h"
#include "editors/QBViewWallpaper.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/TableViewCell.h"

class QBCellWallpapers : public kit::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "QBCellWallpapers";
  static constexpr const char* kCallFileName = "call.png";
  static constexpr const char* kHangFileName = "hang.png";
  static constexpr double kSideMargin = 16;
  static constexpr double kTopMargin = 14;

  QBCellWallpapers();
  std::string className() const override { return "QBCellWallpapers"; }

  // Outlets, wired by the scene.
  kit::Outlet<QBViewWallpaper> viewWallpaperCall;
  kit::Outlet<QBViewWallpaper> viewWallpaperHang;
  /// The photo picker of both previews, made with the cell.
  const std::shared_ptr<AAImagePicker> imagePicker;

  /// Captions, closures and pictures (the scene calls it once the outlets are wired).
  void awakeFromNib();
  /// Shows the stored wallpapers (or the built-in ones).
  void refreshWallpapers();
  /// Picks a new photo for the hang wallpaper when `hang`, else the call wallpaper.
  void editWallpaper(bool hang);
  /// Writes the built-in picture into the file of `view`'s wallpaper.
  void resetWallpaper(QBViewWallpaper& view);
  /// Saves `photo` as the hang or the call wallpaper.
  void saveWallpaper(const kit::Image& photo, bool hang);

  void layoutSubviews() override;

 private:
  bool isHang(const QBViewWallpaper& view) const;
  std::weak_ptr<QBCellWallpapers> weakSelf();
  void presentPicker(bool hang);
};
