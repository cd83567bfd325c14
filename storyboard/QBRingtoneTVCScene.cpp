/*
 * Builds the ringtone settings as a grouped table with two prototypes: a switch row made by
 * makeSwitchCell and a default-style ringtone row under the controller's identifier.
 */
#include "storyboard/QBRingtoneTVCScene.h"

#include "kit/ui/Screen.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

void QBRingtoneTVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBRingtoneTVCScene>(storyboard);
}

std::shared_ptr<QRCellSwitch> QBRingtoneTVCScene::makeSwitchCell() {
  auto cell = kit::make<QRCellSwitch>();
  // The title outlet is the cell's existing text label, renamed, not a new view.
  auto& title = cell->textLabel();
  title.setName("labelTitle");
  auto toggle = scene::named<kit::Switch>("switcher");
  cell->setAccessoryView(toggle);
  cell->labelTitle = title.self<kit::Label>();
  cell->switcher = toggle;
  // Runs the cell's own setup after both outlets are set.
  cell->awakeFromNib();
  return cell;
}

std::shared_ptr<QBRingtoneTVC> QBRingtoneTVCScene::build() {
  auto controller = std::make_shared<QBRingtoneTVC>();
  auto table = scene::named<kit::TableView>("tableView", kit::Screen::main().bounds(),
                                            kit::TableViewStyle::grouped);
  table->setAutoresizingMask(kit::AutoresizingMask::fill());
  // Each new switch row comes from a fresh call to makeSwitchCell.
  table->registerCell(QRCellSwitch::kReuseIdentifier, [] { return makeSwitchCell(); });
  table->registerCell(QBRingtoneTVC::kRingtoneCellIdentifier, [] {
    return kit::make<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle,
                                         QBRingtoneTVC::kRingtoneCellIdentifier);
  });
  controller->tableView = table;
  scene::finish(*controller, table, kIdentifier);
  return controller;
}
