#pragma once
// What scripts and end-to-end tests read beyond the plain view tree: the rows a table shows
// (their texts, accessory and selection) and the alerts and action sheets on screen (their
// texts, text fields and actions). ViewTreeDump adds these to its JSON.

#include <nlohmann/json.hpp>

namespace kit {

class TableView;
class Window;

class ScreenContentDump {
 public:
  /// The table's visible rows in order: section, row, text, detail, accessory ("none",
  /// "checkmark", "disclosure", "switch" with "on", or "view"), selected, frame.
  static nlohmann::json tableRows(const TableView& table);
  /// Every alert and action sheet whose view is in `window`, bottom first: style, title,
  /// message, the text fields' texts, and the actions (title, style, enabled, preferred).
  static nlohmann::json alerts(Window& window);
};

}  // namespace kit
