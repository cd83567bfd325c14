/*
 * Fills a read-only instructions table. Row 0 is an intro cell, and rows 1 to kSteps are step
 * cells whose title, text and picture keys are built from the row number. The controller is its
 * own data source and delegate, set once the view loads.
 */
#include "editors/QBImportTVC.h"

#include "kit/foundation/Strings.h"
#include "kit/graphics/Image.h"
#include "shell/QBCellBasic.h"

namespace {

const kit::Color kStepIconBackground = kit::Color::rgb(152, 152, 152);
constexpr double kStepIconRadius = 8;
constexpr double kEstimatedRowHeight = 48;

}  // namespace

void QBImportTVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("tableView", tableView);
}

void QBImportTVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("b_import"));
  auto table = tableView.lock();
  auto self = std::static_pointer_cast<QBImportTVC>(shared_from_this());
  // Automatic height with an estimate lets multi-line subtitles size their own rows.
  table->setRowHeight(kit::TableView::kAutomaticDimension);
  table->setEstimatedRowHeight(kEstimatedRowHeight);
  table->setDataSource(self);
  table->setDelegate(self);
}

int QBImportTVC::numberOfRows(kit::TableView&, int) {
  // One intro row plus kSteps, so five rows while kSteps is 4.
  return 1 + kSteps;
}

std::shared_ptr<kit::TableViewCell> QBImportTVC::cellForRow(kit::TableView& table,
                                                            const kit::IndexPath& indexPath) {
  const int row = indexPath.row;
  if (row == 0) {
    auto cell = table.dequeueReusableCell(kIntroCellIdentifier);
    cell->setSelectionStyle(kit::TableViewCellSelectionStyle::none);
    cell->textLabel().setText(kit::L("msg_import_0"));
    cell->textLabel().setNumberOfLines(0);
    return cell;
  }
  auto cell = table.dequeueReusableCell(QBCellBasic::kReuseIdentifier);
  cell->setSelectionStyle(kit::TableViewCellSelectionStyle::none);
  auto* step = dynamic_cast<QBCellBasic*>(cell.get());
  // A cell of another type is returned without step content.
  if (!step) return cell;
  // The row number doubles as the step number. For example, row 2 reads msg_import_2 and
  // im_import_2.
  const std::string number = std::to_string(row);
  if (auto title = step->labelTitle.lock()) title->setText(kit::L("t_step") + " #" + number);
  if (auto subtitle = step->labelSubtitle.lock()) {
    subtitle->setText(kit::L("msg_import_" + number));
    subtitle->setNumberOfLines(0);
  }
  if (auto icon = step->imageViewIcon.lock()) {
    icon->setImage(kit::Image::resource("im_import_" + number));
    icon->setContentMode(kit::ContentMode::aspectFit);
    icon->setBackgroundColor(kStepIconBackground);
    icon->layer().setCornerRadius(kStepIconRadius);
  }
  return cell;
}
