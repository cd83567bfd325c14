#pragma once
// Finds a table row for scripts (`tap-view "row SECTION ROW"`): the row of the top-most
// visible table view in the window, scrolled into view when it is off screen.

#include <optional>
#include <string>
#include <string_view>

#include "kit/graphics/Geometry.h"
#include "kit/ui/IndexPath.h"

namespace kit {

class TableView;
class Window;

class TableRowLocator {
 public:
  /// The prefix that marks a row address among view names.
  static constexpr std::string_view kPrefix = "row ";

  /// Reads "row SECTION ROW" (two whole numbers from 0); nothing when it is not that.
  static std::optional<IndexPath> parse(std::string_view address);
  /// The visible table view drawn last (on top of the others), if any.
  static TableView* topMostTable(Window& window);
  /// Why the row cannot be tapped (no table, no such section or row); nothing when it can.
  static std::optional<std::string> problem(Window& window, const IndexPath& row);
  /// Scrolls the row into view and returns the centre of its visible part in window
  /// points; nothing when it has no cell on screen even then (a table with no height).
  static std::optional<Point> reveal(Window& window, const IndexPath& row);
};

}  // namespace kit
