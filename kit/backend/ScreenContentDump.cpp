/*
 * Turns what a table and the alerts on screen show into JSON for scripts and tests. tableRows
 * walks the table's visible index paths and skips any that have no cell. For each remaining row it
 * builds one object from the row's labels, its accessory, whether it is selected and its frame in
 * the window. alerts follows the presentation chain up from the window's root view controller. It
 * keeps each AlertController whose loaded view sits in the given window, so the array lists them
 * bottom first.
 */
#include "kit/backend/ScreenContentDump.h"

#include "kit/backend/ViewTreeDump.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// A label that was never made reads as an empty string, so every row still carries "text" and
// "detail" keys.
std::string labelText(const Label* label) {
  return label ? label->text() : std::string();
}

// A set accessory view wins over the accessory type. A Switch also reports its state under "on";
// any other view only says "view".
void addAccessory(const TableViewCell& cell, nlohmann::json& row) {
  if (const View* view = cell.accessoryView()) {
    if (const auto* toggle = dynamic_cast<const Switch*>(view)) {
      row["accessory"] = "switch";
      row["on"] = toggle->isOn();
    } else {
      row["accessory"] = "view";
    }
    return;
  }
  switch (cell.accessoryType()) {
    case TableViewCellAccessory::none:
      row["accessory"] = "none";
      break;
    case TableViewCellAccessory::checkmark:
      row["accessory"] = "checkmark";
      break;
    case TableViewCellAccessory::disclosureIndicator:
      row["accessory"] = "disclosure";
      break;
  }
}

// Falls back to "default" for any value outside the three listed cases, so a name is returned in
// every case.
const char* styleName(AlertActionStyle style) {
  switch (style) {
    case AlertActionStyle::defaultStyle:
      return "default";
    case AlertActionStyle::cancel:
      return "cancel";
    case AlertActionStyle::destructive:
      return "destructive";
  }
  return "default";
}

nlohmann::json alertJson(const AlertController& alert) {
  nlohmann::json fields = nlohmann::json::array();
  for (const auto& field : alert.textFields()) fields.push_back(field->text());
  nlohmann::json actions = nlohmann::json::array();
  for (const auto& action : alert.actions()) {
    // "preferred" compares pointers, so only the very action object the alert names as preferred
    // is marked true.
    actions.push_back({{"title", action->title()},
                       {"style", styleName(action->style())},
                       {"enabled", action->isEnabled()},
                       {"preferred", action == alert.preferredAction()}});
  }
  const bool sheet = alert.preferredStyle() == AlertControllerStyle::actionSheet;
  return {{"style", sheet ? "actionSheet" : "alert"},
          {"title", alert.title()},
          {"message", alert.message()},
          {"textFields", std::move(fields)},
          {"actions", std::move(actions)}};
}

}  // namespace

nlohmann::json ScreenContentDump::tableRows(const TableView& table) {
  nlohmann::json rows = nlohmann::json::array();
  // Read once before the loop and compared with each row's path; an empty selection marks no row.
  const auto selected = table.indexPathForSelectedRow();
  for (const IndexPath& path : table.indexPathsForVisibleRows()) {
    const TableViewCell* cell = table.cellForRow(path);
    // A visible path can come back without a cell; such rows are left out rather than reported
    // empty.
    if (!cell) continue;
    nlohmann::json row = {{"section", path.section},
                          {"row", path.row},
                          {"text", labelText(cell->textLabelIfMade())},
                          {"detail", labelText(cell->detailTextLabelIfMade())}};
    addAccessory(*cell, row);
    row["selected"] = selected == path;
    // The frame is given in window coordinates, the same points that tap and touch input use.
    row["frame"] = ViewTreeDump::frameJson(ViewTreeDump::frameInWindow(*cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

nlohmann::json ScreenContentDump::alerts(Window& window) {
  nlohmann::json alerts = nlohmann::json::array();
  // Following presentedViewController from the root lists the lowest alert first and the top one
  // last.
  for (ViewController* controller = rootViewController(window); controller;
       controller = controller->presentedViewController().get()) {
    const auto* alert = dynamic_cast<const AlertController*>(controller);
    // Only alerts whose view is loaded and attached to this very window are reported; alerts
    // elsewhere in the chain are skipped.
    if (alert && controller->isViewLoaded() && controller->view().window() == &window) {
      alerts.push_back(alertJson(*alert));
    }
  }
  return alerts;
}

}  // namespace kit
