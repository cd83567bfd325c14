/*
 * Runs the extras table. The ring-timeout section has one row per QBRingTimeout choice, and a
 * one-row presets section follows only while the storyboard has the presets scene. The rows are
 * rebuilt from the stored timeout on every appearance. Tapping a timeout stores it at once and
 * reloads the whole section so the checkmark moves. Tapping the presets row pushes that screen.
 */
#include "shell/QBMoreTVC.h"

#include <vector>

#include "kit/foundation/Strings.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "model/QBRingTimeout.h"
#include "shell/QBColors.h"

namespace {

int choiceCount() {
  return static_cast<int>(QBRingTimeout::kChoices.size());
}

// The row indexes kChoices directly, with no range check of its own.
int choiceAt(int row) {
  return QBRingTimeout::kChoices[static_cast<std::size_t>(row)];
}

}  // namespace

std::string QBMoreTVC::ringTimeoutText(int seconds) {
  // Zero or any negative value reads as off. Any other value fills the localized seconds format,
  // so 30 gives the t_x_seconds text for 30.
  if (seconds <= 0) return kit::L("t_off");
  return kit::Strings::main().format("t_x_seconds", seconds);
}

void QBMoreTVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("tableView", tableView);
}

void QBMoreTVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("t_extras"));
  auto table = tableView.lock();
  auto self = std::static_pointer_cast<QBMoreTVC>(shared_from_this());
  table->setBackgroundColor(qb::pageGrey());
  table->setDataSource(self);
  table->setDelegate(self);
}

void QBMoreTVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // The choice is read afresh: it may have changed while another screen was on top.
  if (auto table = tableView.lock()) table->reloadData();
}

int QBMoreTVC::numberOfSections(kit::TableView&) {
  // The section count follows the storyboard, so the presets section exists only while its scene
  // is registered.
  return offersPresets() ? 2 : 1;
}

int QBMoreTVC::numberOfRows(kit::TableView&, int section) {
  return section == ringTimeoutSection ? choiceCount() : 1;
}

std::optional<std::string> QBMoreTVC::titleForHeader(kit::TableView&, int section) {
  // Any section other than the timeout one gets the presets title.
  return kit::L(section == ringTimeoutSection ? "t_stop_ringing_after" : "t_more_presets");
}

std::optional<std::string> QBMoreTVC::titleForFooter(kit::TableView&, int section) {
  if (section != ringTimeoutSection) return std::nullopt;
  return kit::L("msg_stop_ringing_after");
}

std::shared_ptr<kit::TableViewCell> QBMoreTVC::cellForRow(kit::TableView& table,
                                                          const kit::IndexPath& indexPath) {
  if (indexPath.section == ringTimeoutSection) return ringTimeoutCell(table, indexPath.row);
  return presetsCell(table);
}

std::shared_ptr<kit::TableViewCell> QBMoreTVC::ringTimeoutCell(kit::TableView& table, int row) {
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  const int seconds = choiceAt(row);
  cell->textLabel().setText(ringTimeoutText(seconds));
  // The checkmark goes on the row whose choice equals the stored seconds. A stored value that is
  // not among the choices checks no row.
  cell->setAccessoryType(seconds == QBRingTimeout::seconds()
                             ? kit::TableViewCellAccessory::checkmark
                             : kit::TableViewCellAccessory::none);
  return cell;
}

std::shared_ptr<kit::TableViewCell> QBMoreTVC::presetsCell(kit::TableView& table) {
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  cell->textLabel().setText(kit::L("t_more_presets"));
  cell->setAccessoryType(kit::TableViewCellAccessory::disclosureIndicator);
  return cell;
}

void QBMoreTVC::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  // Returning here keeps the timeout branch from falling through to the presets check.
  if (indexPath.section == ringTimeoutSection) return chooseRingTimeout(table, indexPath.row);
  if (indexPath.section == presetsSection) showPresets();
}

void QBMoreTVC::chooseRingTimeout(kit::TableView& table, int row) {
  // Out-of-range rows are ignored before anything is stored.
  if (row < 0 || row >= choiceCount()) return;
  QBRingTimeout::setSeconds(choiceAt(row));
  std::vector<kit::IndexPath> rows;
  // Every timeout row is reloaded, not only the new one, because the row that lost its checkmark
  // is not tracked here.
  for (int shown = 0; shown < choiceCount(); ++shown) rows.push_back({ringTimeoutSection, shown});
  table.reloadRows(rows, kit::TableViewRowAnimation::fade);
}

bool QBMoreTVC::offersPresets() const {
  return storyboard() && storyboard()->hasScene(kPresetsScene);
}

void QBMoreTVC::showPresets() {
  // The one way into the presets screen. Its scene, once registered in the storyboard
  // under kPresetsScene, brings the section with it (offersPresets); a presets screen made
  // some other way is opened here instead.
  if (!offersPresets()) return;
  auto presets = storyboard()->instantiate(kPresetsScene);
  if (auto* navigation = navigationController()) navigation->pushViewController(presets, true);
}
