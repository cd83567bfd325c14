#pragma once
// The window's view tree as JSON, for scripts and end-to-end tests: each view's class,
// name, frame in window points, alpha, hidden flag, whether it is visible on screen, the
// text of labels and buttons, the image resource of image views and buttons, and its
// children in drawing order (last on top). A table view also lists its visible rows
// ("rows", ScreenContentDump.h). The window's dump also names the screen on top
// ("controller": its class, the navigation title and bar buttons, the selected tab) and
// the alerts and action sheets on screen ("alerts").

#include <nlohmann/json.hpp>

#include <string_view>

#include "kit/graphics/Geometry.h"

namespace kit {

class View;
class Window;

class ViewTreeDump {
 public:
  /// The tree under the window's root view (layout brought up to date first).
  static nlohmann::json dump(Window& window);
  /// The tree under `view`.
  static nlohmann::json dump(const View& view);
  /// A frame as {x, y, width, height}, rounded to hundredths of a point.
  static nlohmann::json frameJson(const Rect& frame);
  /// The smallest window-aligned rectangle holding `view`'s bounds (model values).
  static Rect frameInWindow(const View& view);
  /// True when neither `view` nor an ancestor is hidden or (almost) transparent, and it is
  /// in a window.
  static bool isVisible(const View& view);
  /// The first visible view named `name` in the window, depth first.
  static View* findVisible(Window& window, std::string_view name);
  /// The navigation bar button ("left", "right", "back") of the screen on top, if shown.
  static View* findBarButton(Window& window, std::string_view side);
};

}  // namespace kit
