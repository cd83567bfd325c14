#pragma once
// The status line of the messenger services' call screens: the service's small icon and
// the status text after it, centred together under the caller's name. The text starts
// `constraintLabelStatusLeft` after the line's leading edge, so a screen that sets it to
// the icon's width plus a gap shows "[icon] WhatsApp Audio...", and one that sets it to 0
// (and hides the icon) shows the text alone, still centred. The line follows its text.
//
// The line is a container named "viewStatusLine" that takes the default scene's
// `imageViewService` and `labelStatus` as its children, so fading it fades both.

#include <memory>

#include "kit/graphics/Color.h"
#include "storyboard/QBCallVCScene.h"

class ServiceStatusLine {
 public:
  /// The icon's side and the line's height, in points.
  static constexpr double kIconSize = 18;
  static constexpr double kHeight = 24;

  /// Makes the line, moves the service icon (showing `icon` on a rounded square of
  /// `color`) and the status label into it, and adds it to `root`.
  static std::shared_ptr<kit::View> install(kit::View& root, QBCallVCScene::Views& views,
                                            const std::string& icon, kit::Color color);

  /// Places `line` across `width` at `top` (in its parent) and its icon and text centred
  /// in it.
  static void place(kit::View& line, double top, double width);
};
