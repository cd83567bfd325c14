/*
 * Builds the caller editor: a grouped table the size of the main screen, with factories for three
 * row prototypes, set as the controller's tableView outlet and passed to scene::finish with the
 * scene identifier.
 */
#include "storyboard/QBCallerTVCScene.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "storyboard/BasicCellLayout.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

constexpr double kPhotoSide = 120;

}  // namespace

void QBCallerTVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallerTVCScene>(storyboard);
}

std::shared_ptr<QBCallerTVC> QBCallerTVCScene::build() {
  auto controller = std::make_shared<QBCallerTVC>();
  auto table = scene::named<kit::TableView>("tableView", kit::Screen::main().bounds(),
                                            kit::TableViewStyle::grouped);
  table->setAutoresizingMask(kit::AutoresizingMask::fill());
  // Each identifier maps to a factory that makes a fresh cell; the photo row gets a kPhotoSide
  // picture and the title "Photo".
  table->registerCell(QBCellBasic::kReuseIdentifier,
                      [] { return BasicCellLayout::makeCell(kPhotoSide, "Photo"); });
  table->registerCell("Cell", [] {
    return kit::make<kit::TableViewCell>(kit::TableViewCellStyle::value1, "Cell");
  });
  table->registerCell("Cell2", [] {
    return kit::make<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle, "Cell2");
  });
  controller->tableView = table;
  scene::finish(*controller, table, kIdentifier);
  return controller;
}
