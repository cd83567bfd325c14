#pragma once
// The home screen's two tile prototypes: the tall caller tile (a round photo beside the
// title and the caller's name) and the tile of every other setting (an icon over the
// title and the current value on narrow tiles, beside them on wide ones). Each is a white
// card with rounded corners and a shadow, its outlet views named after the outlets.

#include <memory>

#include "shell/QBCellHomeCV.h"

class HomeTileLayout {
 public:
  /// The side of the caller's round photo, in points.
  static constexpr double kPhotoSize = 104;
  /// The side of a setting's icon, in points.
  static constexpr double kIconSize = 36;

  /// The caller tile, reuse identifier "QBCellHomeCV".
  static std::shared_ptr<QBCellHomeCV> makeCallerTile();
  /// The setting tile, reuse identifier "QBCellHomeCV2".
  static std::shared_ptr<QBCellHomeCV> makeSettingTile();
};
