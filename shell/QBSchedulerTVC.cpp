/*
 * Runs the call scheduler: a note section, a section of delay choices with one checked, and Cancel
 * and Done bar buttons. Cancel dismisses the scheduler. Done instantiates the call screen for the
 * current call style, using the fallback scene when the storyboard lacks that style's scene, hands
 * it the chosen delay and pushes it. A segue named kCallSegue passes the same delay through
 * prepareForSegue.
 */
#include "shell/QBSchedulerTVC.h"

#include "call/QBCallVC.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/TextStyle.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "model/QBTheme.h"
#include "shell/QBCellMessage.h"
#include "shell/QBColors.h"

namespace {

/// The look of the emphasised "Note:" inside the note.
const kit::Font kNoteEmphasisFont = kit::Font::system(17, kit::FontWeight::semibold);

}  // namespace

std::string QBSchedulerTVC::delayText(int seconds) {
  // Anything above 59 seconds is shown in whole minutes, rounded down: 60 and 90 both give 1 min,
  // while 45 stays 45 sec.
  if (seconds > 59) return kit::Strings::main().format("t_in_x_min", seconds / 60);
  return kit::Strings::main().format("t_in_x_sec", seconds);
}

void QBSchedulerTVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("tableView", tableView);
}

void QBSchedulerTVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("b_schedule_call"));
  auto table = tableView.lock();
  auto self = std::static_pointer_cast<QBSchedulerTVC>(shared_from_this());
  table->setBackgroundColor(qb::pageGrey());
  // An estimated height plus automatic row height lets the note row grow to fit its wrapped text.
  table->setEstimatedRowHeight(kit::TableViewCell::kStandardHeight);
  table->setRowHeight(kit::TableView::kAutomaticDimension);
  table->setDataSource(self);
  table->setDelegate(self);
  setUpBarButtons();
}

void QBSchedulerTVC::setUpBarButtons() {
  // The bar button actions capture a weak pointer, so the buttons do not keep the controller
  // alive, and a tap after it is gone does nothing.
  std::weak_ptr<QBSchedulerTVC> weak =
      std::static_pointer_cast<QBSchedulerTVC>(shared_from_this());
  navigationItem().leftItem =
      kit::BarButtonItem::systemItem(kit::BarButtonItem::System::cancel, [weak] {
        if (auto self = weak.lock()) self->onCancel();
      });
  navigationItem().rightItem =
      kit::BarButtonItem::systemItem(kit::BarButtonItem::System::done, [weak] {
        if (auto self = weak.lock()) self->onDone();
      });
  navigationItemDidChange();
}

int QBSchedulerTVC::numberOfSections(kit::TableView&) {
  return 2;
}

int QBSchedulerTVC::numberOfRows(kit::TableView&, int section) {
  return section == noteSection ? 1 : static_cast<int>(kOptions.size());
}

std::shared_ptr<kit::TableViewCell> QBSchedulerTVC::cellForRow(kit::TableView& table,
                                                               const kit::IndexPath& indexPath) {
  if (indexPath.section == noteSection) return noteCell(table);
  return delayCell(table, indexPath.row);
}

std::shared_ptr<kit::TableViewCell> QBSchedulerTVC::noteCell(kit::TableView& table) {
  auto cell = table.dequeueReusableCell(QBCellMessage::kReuseIdentifier);
  auto* message = dynamic_cast<QBCellMessage*>(cell.get());
  auto label = message ? message->label.lock() : nullptr;
  // A prototype that is not a QBCellMessage, or whose label is not wired, is returned unfilled.
  if (!label) return cell;
  const std::string note = kit::L("t_app_need_running");
  // The first occurrence of the localized note word in the text is set in the semibold font. When
  // the text does not contain that word, no emphasis is applied.
  auto emphasis = kit::TextEmphasis::firstOccurrence(note, kit::L("t_note"), kNoteEmphasisFont);
  label->setText(note);
  label->setEmphasis(emphasis ? std::vector<kit::TextEmphasis>{*emphasis}
                              : std::vector<kit::TextEmphasis>{});
  return cell;
}

std::shared_ptr<kit::TableViewCell> QBSchedulerTVC::delayCell(kit::TableView& table, int row) {
  auto cell = table.dequeueReusableCell(kDelayCellIdentifier);
  // The row indexes kOptions directly; numberOfRows keeps the row count equal to its size.
  cell->textLabel().setText(delayText(kOptions[static_cast<std::size_t>(row)]));
  cell->setAccessoryType(row == selectedIndex_ ? kit::TableViewCellAccessory::checkmark
                                               : kit::TableViewCellAccessory::none);
  return cell;
}

void QBSchedulerTVC::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section != delaySection) return;
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(kOptions.size())) return;
  const int previous = selectedIndex_;
  selectedIndex_ = indexPath.row;
  // Only the previously checked row and the new one are reloaded. Tapping the row that is already
  // checked names the same row twice.
  table.reloadRows({{delaySection, previous}, {delaySection, selectedIndex_}},
                   kit::TableViewRowAnimation::fade);
}

void QBSchedulerTVC::onCancel() {
  dismiss(true);
}

void QBSchedulerTVC::onDone() {
  kit::Storyboard& storyboard = sceneSource();
  auto screen = storyboard.instantiate<QBCallVC>(callSceneIdentifier(storyboard));
  applyDelay(*screen);
  if (auto* navigation = navigationController()) navigation->pushViewController(screen, true);
}

void QBSchedulerTVC::prepareForSegue(const std::string& identifier,
                                     kit::ViewController& destination) {
  if (identifier == kCallSegue) applyDelay(destination);
}

std::string QBSchedulerTVC::callSceneIdentifier(const kit::Storyboard& storyboard) const {
  const std::string identifier = QBTheme::current().storyboardId();
  if (storyboard.hasScene(identifier)) return identifier;
  // The themed call screens join the storyboard one by one; until a style's screen is
  // there, its calls ring on the default screen.
  kit::console::log("Scheduler: no scene \"" + identifier + "\" in the storyboard, showing \"" +
                    kFallbackCallScene + "\"");
  return kFallbackCallScene;
}

kit::Storyboard& QBSchedulerTVC::sceneSource() const {
  // Falls back to the storyboard named "Main" when the controller was not loaded from one, so Done
  // can still build a call screen.
  return storyboard() ? *storyboard() : kit::Storyboard::named("Main");
}

void QBSchedulerTVC::applyDelay(kit::ViewController& destination) const {
  // Only a QBCallVC takes the delay. Any other destination, including the destination of any other
  // segue, is left alone.
  if (auto* call = dynamic_cast<QBCallVC*>(&destination)) call->setDelay(selectedDelay());
}
