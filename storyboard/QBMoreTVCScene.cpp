/*
 * Builds the extras screen as a grouped table filling the main screen, with one default-style row
 * prototype under the controller's kCellIdentifier; the table is both the tableView outlet and the
 * view passed to scene::finish.
 */
#include "storyboard/QBMoreTVCScene.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "shell/QBColors.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

void QBMoreTVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBMoreTVCScene>(storyboard);
}

std::shared_ptr<QBMoreTVC> QBMoreTVCScene::build() {
  auto controller = std::make_shared<QBMoreTVC>();
  auto table = scene::named<kit::TableView>("tableView", kit::Screen::main().bounds(),
                                            kit::TableViewStyle::grouped);
  table->setAutoresizingMask(kit::AutoresizingMask::fill());
  table->setTintColor(qb::accentGreen());  // the checkmark
  // The prototype is created under the same identifier it is registered with.
  table->registerCell(QBMoreTVC::kCellIdentifier, [] {
    return kit::make<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle,
                                         QBMoreTVC::kCellIdentifier);
  });
  controller->tableView = table;
  scene::finish(*controller, table, kIdentifier);
  return controller;
}
