/*
 * Builds the presets screen: a grouped table filling the main screen with one subtitle-style
 * prototype under the controller's kCellIdentifier, followed by the usual outlet assignment and
 * scene::finish.
 */
#include "storyboard/QBPresetsTVCScene.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

void QBPresetsTVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBPresetsTVCScene>(storyboard);
}

std::shared_ptr<QBPresetsTVC> QBPresetsTVCScene::build() {
  auto controller = std::make_shared<QBPresetsTVC>();
  auto table = scene::named<kit::TableView>("tableView", kit::Screen::main().bounds(),
                                            kit::TableViewStyle::grouped);
  table->setAutoresizingMask(kit::AutoresizingMask::fill());
  table->registerCell(QBPresetsTVC::kCellIdentifier, [] {
    // Subtitle style gives each row a second line of text below the first, and every row carries a
    // disclosure indicator.
    auto cell = kit::make<kit::TableViewCell>(kit::TableViewCellStyle::subtitle,
                                              QBPresetsTVC::kCellIdentifier);
    cell->setAccessoryType(kit::TableViewCellAccessory::disclosureIndicator);
    return cell;
  });
  controller->tableView = table;
  scene::finish(*controller, table, kIdentifier);
  return controller;
}
