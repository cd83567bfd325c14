#pragma once
// The pictures around a call: the wallpaper behind the ringing call and the one shown
// after it ends, each a user file with a built-in fallback.

#include <string>

#include "kit/graphics/Image.h"

class QBBehavior {
 public:
  /// The end-call request observed by every live call screen.
  static const std::string& shouldEndCallNotification();
  /// "call.png" when it exists and decodes, else the built-in "im_wallpaper_call".
  static kit::Image callWallpaper();
  /// "hang.png" when it exists and decodes, else defaultHangWallpaper(screenHeight).
  static kit::Image hangWallpaper(double screenHeight);
  /// The built-in call-ended picture made for a screen `screenHeight` points high.
  static kit::Image defaultHangWallpaper(double screenHeight);
  /// The resource name of the built-in call-ended picture for a screen `height` points high.
  static std::string defaultHangWallpaperName(double height);
};
