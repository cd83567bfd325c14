#pragma once
// What one home screen tile shows and opens, read fresh from the stores each time.

#include <string>

#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

struct QBHomeTile {
  /// The home screen's tiles, in order.
  enum Item : int { caller = 0, ringtone, message, theme, behavior, count };

  std::string title;
  std::string subtitle;
  kit::Image image;
  /// The storyboard id of the editor the tile opens.
  std::string editorScene;

  /// Reads tile `item` (0-4) from the stores now.
  static QBHomeTile read(int item);
  /// The tile's size on a screen `screenWidth` points wide.
  static kit::Size size(int item, double screenWidth);
  /// The editor the tile opens now (the message tile follows the current call style).
  static std::string editorSceneFor(int item);
};
