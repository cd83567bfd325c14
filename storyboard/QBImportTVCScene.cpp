/*
 * Builds the import instructions as a plain table filling the main screen, with two row
 * prototypes: basic step cells with a 60-point picture and a default-style introduction cell.
 */
#include "storyboard/QBImportTVCScene.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "storyboard/BasicCellLayout.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

constexpr double kStepPictureSide = 60;

}  // namespace

void QBImportTVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBImportTVCScene>(storyboard);
}

std::shared_ptr<QBImportTVC> QBImportTVCScene::build() {
  auto controller = std::make_shared<QBImportTVC>();
  auto table = scene::named<kit::TableView>("tableView", kit::Screen::main().bounds(),
                                            kit::TableViewStyle::plain);
  table->setAutoresizingMask(kit::AutoresizingMask::fill());
  table->setTableFooterView(kit::make<kit::View>());
  table->registerCell(QBCellBasic::kReuseIdentifier,
                      [] { return BasicCellLayout::makeCell(kStepPictureSide); });
  // The introduction prototype is both registered and created under the controller's own
  // kIntroCellIdentifier, so the cell's identifier matches its registration.
  table->registerCell(QBImportTVC::kIntroCellIdentifier, [] {
    return kit::make<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle,
                                         QBImportTVC::kIntroCellIdentifier);
  });
  controller->tableView = table;
  scene::finish(*controller, table, kIdentifier);
  return controller;
}
