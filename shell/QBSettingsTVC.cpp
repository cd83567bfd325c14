/*
 * A fixed table of four sections, each a header key and rows of a title key, an icon name and an
 * action, drives every data source method here, so adding or reordering rows only means editing
 * `sections()`. `cellForRow` fills a reused `QBCellBasic` from the row at its index path, and
 * `didSelectRow` switches on that row's action to open an address, perform a segue or present the
 * share sheet. `viewDidLoad` makes this controller the table's data source and delegate, so the
 * table asks for no rows before it has run.
 */
#include "shell/QBSettingsTVC.h"

#include <array>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Image.h"
#include "kit/services/SystemURL.h"
#include "kit/systemui/ActivityViewController.h"
#include "kit/ui/NavigationController.h"
#include "shell/QBAppAddresses.h"
#include "shell/QBCellBasic.h"
#include "shell/QBColors.h"

namespace {

using Row = QBSettingsTVC::Row;
using RowAction = QBSettingsTVC::RowAction;

struct Section {
  const char* headerKey;
  std::vector<Row> rows;
};

// Built once, on the first call, as a function-local static. The one row whose action is `none` is
// the version row, which `cellForRow` tells apart by that action alone.
const std::array<Section, 4>& sections() {
  static const std::array<Section, 4> kSections{{
      {"t_share", {{"t_share", "ic_settings_share", RowAction::share}}},
      {"t_legal_info",
       {{"t_privacy_policy", "ic_setting_privacy", RowAction::privacyPolicy},
        {"t_disclaimer", "ic_disclaimer", RowAction::disclaimer}}},
      {"t_info",
       {{"t_rate", "ic_settings_appstore", RowAction::rate},
        {"t_visit_zembra", "ic_settings_visit", RowAction::developerPage},
        {"t_version", "ic_settings_version", RowAction::none}}},
      // The section the about page leaves to the app: Quibo's own extras, no badge.
      {"t_more", {{"t_extras", "ic_settings_more", RowAction::more}}},
  }};
  return kSections;
}

}  // namespace

void QBSettingsTVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("tableView", tableView);
}

void QBSettingsTVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("t_settings"));
  // The outlet is declared required in `declareOutlets`, and the result is used without a null
  // check.
  auto table = tableView.lock();
  // `shared_from_this` needs the controller to be owned by a `shared_ptr`; the cast hands the
  // table this same object as both data source and delegate.
  auto self = std::static_pointer_cast<QBSettingsTVC>(shared_from_this());
  table->setDataSource(self);
  table->setDelegate(self);
  // An empty footer: no separators below the last row.
  table->setTableFooterView(kit::make<kit::View>());
  table->setBackgroundColor(qb::pageGrey());
}

void QBSettingsTVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // Runs on every appearance, so the bar shows whatever state the stack left it in.
  if (auto* navigation = navigationController())
    navigation->setNavigationBarHidden(false, animated);
}

int QBSettingsTVC::numberOfSections(kit::TableView&) {
  return static_cast<int>(sections().size());
}

int QBSettingsTVC::numberOfRows(kit::TableView&, int section) {
  // `at()` throws `std::out_of_range` for a section outside 0 to 3 instead of reading past the
  // table.
  return static_cast<int>(sections().at(static_cast<std::size_t>(section)).rows.size());
}

std::optional<std::string> QBSettingsTVC::titleForHeader(kit::TableView&, int section) {
  return kit::L(sections().at(static_cast<std::size_t>(section)).headerKey);
}

const QBSettingsTVC::Row& QBSettingsTVC::row(const kit::IndexPath& indexPath) {
  return sections()
      .at(static_cast<std::size_t>(indexPath.section))
      .rows.at(static_cast<std::size_t>(indexPath.row));
}

// For a bundle version of "2.1" and build "45", this gives "2.1 (45)".
std::string QBSettingsTVC::versionText() {
  const auto& bundle = kit::Bundle::main();
  return bundle.version() + " (" + bundle.build() + ")";
}

std::shared_ptr<kit::TableViewCell> QBSettingsTVC::cellForRow(kit::TableView& table,
                                                              const kit::IndexPath& indexPath) {
  auto cell = table.dequeueReusableCell(QBCellBasic::kReuseIdentifier);
  auto* basic = dynamic_cast<QBCellBasic*>(cell.get());
  // A cell of another class is returned as dequeued and left unfilled.
  if (!basic) return cell;
  const Row& shown = row(indexPath);
  const bool version = shown.action == RowAction::none;
  if (auto title = basic->labelTitle.lock()) title->setText(kit::L(shown.titleKey));
  if (auto subtitle = basic->labelSubtitle.lock()) {
    // Every row other than the version row gets an empty subtitle, so a reused version cell does
    // not keep its version text.
    subtitle->setText(version ? versionText() : "");
    subtitle->setTextColor(qb::accentGreen());
  }
  if (auto icon = basic->imageViewIcon.lock()) icon->setImage(kit::Image::named(shown.icon));
  cell->setAccessoryType(version ? kit::TableViewCellAccessory::none
                                 : kit::TableViewCellAccessory::disclosureIndicator);
  // Interaction, alpha and selection style are set on every dequeue, so a reused cell carries none
  // of these over from an earlier use.
  cell->contentView().setUserInteractionEnabled(true);
  cell->contentView().setAlpha(1.0);
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::defaultStyle);
  return cell;
}

void QBSettingsTVC::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) {
  // Deselects with animation, so the tapped row does not stay highlighted after its action.
  table.deselectRow(indexPath, true);
  switch (row(indexPath).action) {
    case RowAction::share:
      share();
      break;
    case RowAction::privacyPolicy:
      kit::SystemURL::open(QBAppAddresses::privacyPolicy());
      break;
    case RowAction::disclaimer:
      performSegue(kDisclaimerSegue);
      break;
    case RowAction::rate:
      kit::SystemURL::open(QBAppAddresses::storeAppPage());
      break;
    case RowAction::developerPage:
      kit::SystemURL::open(QBAppAddresses::developerPage());
      break;
    case RowAction::more:
      performSegue(kMoreSegue);
      break;
    // Tapping the version row does nothing.
    case RowAction::none:
      break;
  }
}

// Presents the system share sheet, animated, with the store page's address as the only item.
void QBSettingsTVC::share() {
  present(kit::ActivityViewController::make({QBAppAddresses::storePage()}), true);
}
