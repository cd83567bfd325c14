/*
 * Builds the scheduler as a grouped table filling the main screen, with a note prototype and a
 * delay-row prototype; registerIn also records the push segue from kCallSegue to "QBCallVC".
 */
#include "storyboard/QBSchedulerTVCScene.h"

#include "kit/graphics/Color.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "shell/QBCellMessage.h"
#include "shell/QBColors.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

/// The note reads as a remark, a shade softer than the rows.
const kit::Color kNoteColor = kit::Color::rgb(60, 60, 67);
constexpr kit::EdgeInsets kNoteInsets{12, 16, 12, 16};

// Makes the note cell: a 15-point, left-aligned label in the softer note colour is added to the
// content view, set as the cell's label outlet and given kNoteInsets, and only then does the
// cell's own setup run.
std::shared_ptr<kit::TableViewCell> makeNoteCell() {
  auto cell = kit::make<QBCellMessage>();
  auto label = scene::label("label", kit::Font::system(15), kNoteColor, kit::TextAlignment::left);
  cell->contentView().addSubview(label);
  cell->label = label;
  cell->setLabelInsets(kNoteInsets);
  cell->awakeFromNib();
  return cell;
}

std::shared_ptr<kit::TableViewCell> makeDelayCell() {
  // The delay row is a default-style cell created under the controller's kDelayCellIdentifier, the
  // same identifier it is registered with below.
  return kit::make<kit::TableViewCell>(kit::TableViewCellStyle::defaultStyle,
                                       QBSchedulerTVC::kDelayCellIdentifier);
}

}  // namespace

void QBSchedulerTVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBSchedulerTVCScene>(storyboard);
  // No control performs it: the scheduler's Done builds the current style's screen itself.
  storyboard.registerSegue(QBSchedulerTVC::kCallSegue, "QBCallVC", kit::Storyboard::SegueKind::push);
}

std::shared_ptr<QBSchedulerTVC> QBSchedulerTVCScene::build() {
  auto controller = std::make_shared<QBSchedulerTVC>();
  // The list is the screen's root view.
  auto table = scene::named<kit::TableView>("tableView", kit::Screen::main().bounds(),
                                            kit::TableViewStyle::grouped);
  table->setAutoresizingMask(kit::AutoresizingMask::fill());
  table->setTintColor(qb::accentGreen());  // the checkmark
  // The named functions serve directly as the cell factories.
  table->registerCell(QBCellMessage::kReuseIdentifier, makeNoteCell);
  table->registerCell(QBSchedulerTVC::kDelayCellIdentifier, makeDelayCell);
  controller->tableView = table;
  scene::finish(*controller, table, kIdentifier);
  return controller;
}
