/*
 * Backs the ringtone screen with three sections: two preference switches, the built-in ringtones
 * and the imported ones. Both lists are read from QBRingtone at load and after each delete. The
 * selection is a name stored in the preferences: selecting stores the name and reloads, and rows
 * are marked by comparing names. Switch cells report through QRCellSwitchDelegate, and each
 * switch's tag carries its row so the handler knows which key to write. Previews play through the
 * shared QBPlayer and are stopped when the screen disappears.
 */
#include "editors/QBRingtoneTVC.h"

#include "call/QBPlayer.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBRingtone.h"
#include "shell/QBColors.h"

namespace {

constexpr const char* kImportScene = "QBImportTVC";
// The selection a fresh install starts with.
constexpr const char* kDefaultRingtoneName = "Opening";

// Each switch change is written and synchronized at once.
void storeSetting(const char* key, bool value) {
  auto& store = kit::Preferences::standard();
  store.setBoolean(key, value);
  store.synchronize();
}

void storeName(const std::string& name) {
  auto& store = kit::Preferences::standard();
  store.setString(QBKeys::toneName, name);
  store.synchronize();
}

}  // namespace

std::weak_ptr<QBRingtoneTVC> QBRingtoneTVC::weakSelf() {
  return std::static_pointer_cast<QBRingtoneTVC>(shared_from_this());
}

void QBRingtoneTVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("tableView", tableView);
}

void QBRingtoneTVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("t_ringtone"));
  auto table = tableView.lock();
  table->setBackgroundColor(qb::pageGrey());
  navigationItem().rightItem =
      kit::BarButtonItem::systemItem(kit::BarButtonItem::System::add, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->onAdd();
      });
  auto self = std::static_pointer_cast<QBRingtoneTVC>(shared_from_this());
  table->setDataSource(self);
  table->setDelegate(self);
  // The lists are read before the first reload so the ringtone sections have rows.
  readRingtones();
  reload();
}

void QBRingtoneTVC::viewWillDisappear(bool animated) {
  kit::ViewController::viewWillDisappear(animated);
  // A preview does not outlive the screen.
  auto& player = QBPlayer::shared().player;
  // A null or idle player is left alone.
  if (player && player->isPlaying()) player->stop();
}

void QBRingtoneTVC::readRingtones() {
  ringtones = QBRingtone::builtIn();
  importedRingtones = QBRingtone::imported();
}

void QBRingtoneTVC::reload() {
  if (auto table = tableView.lock()) table->reloadData();
}

// --- the table

int QBRingtoneTVC::numberOfSections(kit::TableView&) {
  return 3;
}

const std::vector<QBRingtoneAsset>& QBRingtoneTVC::assetsOf(int section) const {
  // Every section other than the built-in one maps to the imported list, including the switch
  // section, so callers must handle that section first.
  return section == builtInSection ? ringtones : importedRingtones;
}

int QBRingtoneTVC::numberOfRows(kit::TableView&, int section) {
  // The switch section always has two rows: vibration and mute.
  if (section == switchSection) return 2;
  return static_cast<int>(assetsOf(section).size());
}

std::shared_ptr<kit::TableViewCell> QBRingtoneTVC::cellForRow(kit::TableView& table,
                                                              const kit::IndexPath& indexPath) {
  if (indexPath.section == switchSection) return switchCell(table, indexPath.row);
  const auto& assets = assetsOf(indexPath.section);
  // at() throws for an index past the list.
  return ringtoneCell(table, assets.at(static_cast<std::size_t>(indexPath.row)));
}

std::shared_ptr<kit::TableViewCell> QBRingtoneTVC::switchCell(kit::TableView& table, int row) {
  auto cell = table.dequeueReusableCell(QRCellSwitch::kReuseIdentifier);
  auto* switchRow = dynamic_cast<QRCellSwitch*>(cell.get());
  if (!switchRow) return cell;
  const bool vibration = row == vibrationRow;
  auto& store = kit::Preferences::standard();
  if (auto title = switchRow->labelTitle.lock())
    title->setText(kit::L(vibration ? "t_vibro" : "t_mute_sound"));
  if (auto toggle = switchRow->switcher.lock()) {
    // The row is stored as the switch's tag; cellSwitchDidChange reads it back to choose the key.
    toggle->setTag(row);
    toggle->setOn(store.boolean(vibration ? QBKeys::toneVibro : QBKeys::toneMute));
  }
  // Set on every dequeue, so a reused cell reports to this screen.
  switchRow->delegate = weakSelf();
  return cell;
}

std::shared_ptr<kit::TableViewCell> QBRingtoneTVC::ringtoneCell(kit::TableView& table,
                                                                const QBRingtoneAsset& asset) {
  auto cell = table.dequeueReusableCell(kRingtoneCellIdentifier);
  // A nameless asset shows an empty title and is never marked, because isSelected returns false
  // for it.
  cell->textLabel().setText(asset.name.value_or(""));
  cell->setAccessoryType(isSelected(asset) ? kit::TableViewCellAccessory::checkmark
                                           : kit::TableViewCellAccessory::none);
  return cell;
}

bool QBRingtoneTVC::isSelected(const QBRingtoneAsset& asset) {
  if (!asset.name) return false;
  const auto stored = kit::Preferences::standard().string(QBKeys::toneName);
  // With nothing stored, the row named "Opening" carries the mark. A name that matches no row
  // leaves every row unmarked.
  return *asset.name == stored.value_or(kDefaultRingtoneName);
}

void QBRingtoneTVC::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == switchSection) return;
  const auto& assets = assetsOf(indexPath.section);
  const auto row = static_cast<std::size_t>(indexPath.row);
  // Guards against an index past a list that has been re-read since the table last loaded.
  if (row >= assets.size()) return;
  // A copy: selecting or deleting re-reads the lists the reference points into.
  const QBRingtoneAsset asset = assets[row];
  // A built-in tap selects and plays at once; an imported row opens the sheet instead.
  if (indexPath.section == builtInSection) {
    select(asset);
    play(asset);
  } else {
    showActions(asset);
  }
}

// --- the switches

void QBRingtoneTVC::cellSwitchDidChange(QRCellSwitch& cell, bool isOn) {
  auto toggle = cell.switcher.lock();
  // If the switch has expired, the change is written to the vibration key.
  const int tag = toggle ? toggle->tag() : vibrationRow;
  storeSetting(tag == vibrationRow ? QBKeys::toneVibro : QBKeys::toneMute, isOn);
}

// --- the ringtones

void QBRingtoneTVC::onAdd() {
  auto* board = storyboard();
  auto* navigation = navigationController();
  // Does nothing unless a storyboard, a navigation controller and the import scene are all
  // available.
  if (!board || !navigation || !board->hasScene(kImportScene)) return;
  navigation->pushViewController(board->instantiate(kImportScene), true);
}

void QBRingtoneTVC::select(const QBRingtoneAsset& asset) {
  // A nameless asset stores nothing, but the table is still reloaded.
  if (asset.name) storeName(*asset.name);
  reload();
}

void QBRingtoneTVC::play(const QBRingtoneAsset& asset) {
  QBPlayer::shared().playRingtone(asset);
}

void QBRingtoneTVC::showActions(const QBRingtoneAsset& asset) {
  auto sheet = kit::AlertController::make(asset.name.value_or(""), "",
                                          kit::AlertControllerStyle::actionSheet);
  const auto weak = weakSelf();
  sheet->addAction(kit::L("b_select"), kit::AlertActionStyle::defaultStyle, [weak, asset] {
    if (auto self = weak.lock()) self->select(asset);
  });
  // play is static, so this action captures no screen pointer and still plays after the screen
  // goes.
  sheet->addAction(kit::L("b_play"), kit::AlertActionStyle::defaultStyle, [asset] { play(asset); });
  sheet->addAction(kit::L("b_delete"), kit::AlertActionStyle::destructive, [weak, asset] {
    if (auto self = weak.lock()) self->deleteRingtone(asset);
  });
  sheet->addAction(kit::L("b_cancel"), kit::AlertActionStyle::cancel);
  present(sheet, true);
}

void QBRingtoneTVC::deleteRingtone(const QBRingtoneAsset& asset) {
  // When the deleted ringtone is the current one, the selection first moves to the first built-in
  // ringtone if it has a name. Otherwise the stored name is left as it is.
  if (QBRingtone::current().name == asset.name && !ringtones.empty() && ringtones.front().name) {
    storeName(*ringtones.front().name);
  }
  // A file that cannot be removed stays listed after the reload; the manager wrote why.
  if (asset.url) ICFileManager::shared().deleteFile(asset.url->string());
  readRingtones();
  reload();
}
