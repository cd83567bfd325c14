#include "model/QBBehavior.h"

#include <filesystem>
#include <optional>

#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"

namespace {

// No file is the usual case (no wallpaper chosen): the built-in picture follows quietly.
// A file that is there but cannot be read is worth the console line fromFile writes.
std::optional<kit::Image> wallpaperFile(const char* fileName) {
  const std::filesystem::path path =
      ICFileManager::shared().wallpapersDirectory() + "/" + fileName;
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) return std::nullopt;
  return kit::Image::fromFile(path);
}

}  // namespace

const std::string& QBBehavior::shouldEndCallNotification() {
  static const std::string name = QBNotifications::shouldEndCall;
  return name;
}

kit::Image QBBehavior::callWallpaper() {
  if (auto image = wallpaperFile("call.png")) return *image;
  static const kit::Image fallback = kit::Image::named("im_wallpaper_call");
  return fallback;
}

kit::Image QBBehavior::hangWallpaper(double screenHeight) {
  if (auto image = wallpaperFile("hang.png")) return *image;
  return defaultHangWallpaper(screenHeight);
}

kit::Image QBBehavior::defaultHangWallpaper(double screenHeight) {
  return kit::Image::named(defaultHangWallpaperName(screenHeight));
}

std::string QBBehavior::defaultHangWallpaperName(double height) {
  // Exact comparisons: each picture was made for one screen height.
  if (height == 568) return "im_wallpapaer_hang_se";
  if (height == 667) return "im_wallpapaer_hang_8";
  if (height == 736) return "im_wallpapaer_hang_8p";
  if (height == 896) return "im_wallpapaer_hang_xmax";
  return "im_wallpapaer_hang_x";
}
