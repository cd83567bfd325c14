/*
 * Builds the voice message list screen: a full-screen grouped table view with one cell kind for a
 * recording and one for the none row, handed to the controller as its root view.
 */
#include "storyboard/QBVoiceMessageTVCScene.h"

#include "kit/graphics/Image.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "shell/QBColors.h"
#include "storyboard/BasicCellLayout.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

constexpr double kIconSide = 36;

std::shared_ptr<QBCellBasic> makeRecordCell() {
  // BasicCellLayout builds the cell around a 36-point icon; its outlets are weak, so each one is
  // styled only if it still locks.
  auto cell = BasicCellLayout::makeCell(kIconSide);
  // The storyboard's content that the list keeps: the icon and an empty subtitle.
  if (auto icon = cell->imageViewIcon.lock()) {
    icon->setImage(kit::Image::named("ic_vm"));
    icon->setContentMode(kit::ContentMode::aspectFit);
    // Template rendering makes the image take the tint, drawing it in the accent green whatever
    // its own colours are.
    icon->setRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
    icon->setTintColor(qb::accentGreen());
  }
  if (auto subtitle = cell->labelSubtitle.lock()) subtitle->setText("");
  return cell;
}

}  // namespace

void QBVoiceMessageTVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBVoiceMessageTVCScene>(storyboard);
}

std::shared_ptr<QBVoiceMessageTVC> QBVoiceMessageTVCScene::build() {
  auto controller = std::make_shared<QBVoiceMessageTVC>();
  auto table = scene::named<kit::TableView>("tableView", kit::Screen::main().bounds(),
                                            kit::TableViewStyle::grouped);
  table->setAutoresizingMask(kit::AutoresizingMask::fill());
  table->registerCell(QBCellBasic::kReuseIdentifier, [] { return makeRecordCell(); });
  // The none row is a plain default-style cell registered under the controller's own identifier.
  table->registerCell(QBVoiceMessageTVC::kNoneCellIdentifier, [] {
    return kit::make<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle,
                                         QBVoiceMessageTVC::kNoneCellIdentifier);
  });
  // Set before finish, which checks the controller's outlets.
  controller->tableView = table;
  scene::finish(*controller, table, kIdentifier);
  return controller;
}
