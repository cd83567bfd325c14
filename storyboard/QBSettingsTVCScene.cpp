/*
 * Builds the settings screen as a grouped table with self-sizing rows and one basic-cell prototype
 * with a 30-point icon; registerIn also registers the disclaimer and extras scenes and the push
 * segues that lead to them.
 */
#include "storyboard/QBSettingsTVCScene.h"

#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "storyboard/BasicCellLayout.h"
#include "storyboard/QBDisclaimerVCScene.h"
#include "storyboard/QBMoreTVCScene.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

constexpr double kIconSide = 30;
constexpr double kEstimatedRowHeight = 50;

}  // namespace

void QBSettingsTVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBSettingsTVCScene>(storyboard);
  // Registering settings also registers each segue's target scene, so registering this one scene
  // makes both push targets available.
  QBDisclaimerVCScene::registerIn(storyboard);
  storyboard.registerSegue(QBSettingsTVC::kDisclaimerSegue, QBDisclaimerVCScene::kIdentifier,
                           kit::Storyboard::SegueKind::push);
  QBMoreTVCScene::registerIn(storyboard);
  storyboard.registerSegue(QBSettingsTVC::kMoreSegue, QBMoreTVCScene::kIdentifier,
                           kit::Storyboard::SegueKind::push);
}

std::shared_ptr<QBSettingsTVC> QBSettingsTVCScene::build() {
  auto controller = std::make_shared<QBSettingsTVC>();
  auto table = scene::named<kit::TableView>("tableView", kit::Screen::main().bounds(),
                                            kit::TableViewStyle::grouped);
  table->setAutoresizingMask(kit::AutoresizingMask::fill());
  // Rows as tall as their texts: the version row has its number under the title.
  table->setRowHeight(kit::TableView::kAutomaticDimension);
  // Rows are estimated at 50 points until their real height is known.
  table->setEstimatedRowHeight(kEstimatedRowHeight);
  table->registerCell(QBCellBasic::kReuseIdentifier,
                      [] { return BasicCellLayout::makeCell(kIconSide); });
  controller->tableView = table;
  scene::finish(*controller, table, kIdentifier);
  return controller;
}
