/*
 * Runs the after-call settings table from a fixed list of two choice sections plus a wallpapers
 * section. Each table callback maps its section through choicesOf, which gives null for section 2,
 * so that section falls through to the wallpapers cell, the customization header and no footer.
 * Checkmarks and footers are read from the integer stored under the section's key on every call,
 * and a tap writes the row number there and reloads the whole table.
 */
#include "editors/QBBehaviorTVC.h"

#include <array>
#include <vector>

#include "editors/QBCellWallpapers.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "model/QBPreferenceKeys.h"
#include "shell/QBColors.h"

namespace {

/// A section of choices: row i stands for the stored value i of `key`.
struct Choices {
  const char* key;
  const char* headerKey;
  std::vector<const char*> rowKeys;
  std::vector<const char*> footerKeys;  // one per value
};

// Built once, on first call. The order of rowKeys is the order of stored values, so reordering
// them changes what already stored numbers mean.
const std::array<Choices, 2>& choices() {
  static const std::array<Choices, 2> kChoices{{
      {QBKeys::behaviorCallEnd,
       "t_call_behavior",
       {"t_show_wallpaper", "t_back_to_begin", "t_go_home"},
       {"msg_bh_callend_wallpaper", "msg_bh_callend_beginning", "msg_bh_callend_kill"}},
      {QBKeys::behaviorVideoEnd,
       "t_video_behavior",
       {"t_loop", "t_end_call"},
       {"msg_bh_loop", "msg_bh_end_call"}},
  }};
  return kChoices;
}

// Null for anything outside 0..1, which includes wallpapersSection (2). The callers rely on this
// to treat that section as the non-choice one.
const Choices* choicesOf(int section) {
  if (section < 0 || section >= static_cast<int>(choices().size())) return nullptr;
  return &choices()[static_cast<std::size_t>(section)];
}

std::int64_t stored(const Choices& section) {
  return kit::Preferences::standard().integer(section.key);
}

}  // namespace

void QBBehaviorTVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("tableView", tableView);
}

void QBBehaviorTVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("t_behavior"));
  auto table = tableView.lock();
  auto self = std::static_pointer_cast<QBBehaviorTVC>(shared_from_this());
  table->setDataSource(self);
  table->setDelegate(self);
  table->setBackgroundColor(qb::pageGrey());
}

int QBBehaviorTVC::numberOfSections(kit::TableView&) {
  return 3;
}

// Section 0 gets 3 rows, section 1 gets 2 and section 2 gets 1, matching the rowKeys sizes and the
// single wallpapers cell.
int QBBehaviorTVC::numberOfRows(kit::TableView&, int section) {
  return 3 - section;
}

double QBBehaviorTVC::heightForRow(kit::TableView&, const kit::IndexPath& indexPath) {
  return indexPath.section == wallpapersSection ? kWallpapersRowHeight : kRowHeight;
}

std::optional<std::string> QBBehaviorTVC::titleForHeader(kit::TableView&, int section) {
  if (const auto* shown = choicesOf(section)) return kit::L(shown->headerKey);
  return kit::L("t_customization");
}

std::optional<std::string> QBBehaviorTVC::titleForFooter(kit::TableView&, int section) {
  const auto* shown = choicesOf(section);
  if (!shown) return std::nullopt;
  const auto value = stored(*shown);
  // The app writes only its own values; anything else is described by nothing.
  if (value < 0 || value >= static_cast<std::int64_t>(shown->footerKeys.size())) {
    return std::nullopt;
  }
  return kit::L(shown->footerKeys[static_cast<std::size_t>(value)]);
}

std::shared_ptr<kit::TableViewCell> QBBehaviorTVC::cellForRow(kit::TableView& table,
                                                              const kit::IndexPath& indexPath) {
  const auto* shown = choicesOf(indexPath.section);
  if (!shown) return table.dequeueReusableCell(QBCellWallpapers::kReuseIdentifier);
  auto cell = table.dequeueReusableCell(kChoiceCell);
  cell->textLabel().setText(kit::L(shown->rowKeys.at(static_cast<std::size_t>(indexPath.row))));
  // Only the row whose index equals the stored value gets the check, so a stored value out of
  // range checks none.
  cell->setAccessoryType(stored(*shown) == indexPath.row ? kit::TableViewCellAccessory::checkmark
                                                         : kit::TableViewCellAccessory::none);
  return cell;
}

void QBBehaviorTVC::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  const auto* shown = choicesOf(indexPath.section);
  if (!shown) return;
  auto& store = kit::Preferences::standard();
  // The row index becomes the stored value. For example, tapping "t_go_home" (row 2) in section 0
  // stores 2 under behaviorCallEnd, and the reload moves the checkmark and footer.
  store.setInteger(shown->key, indexPath.row);
  store.synchronize();
  table.reloadData();
}
