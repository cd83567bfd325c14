/*
 * Lists the recorded voice messages under a single None row and lets the user pick, play, rename,
 * crop or delete them, record a new one or open the import screen. Section noneSection has one
 * row; the other section lists records, reloaded from the voice folder each time the screen
 * appears and after every change. The choice lives in QBVoiceMessage and is matched to rows by
 * file path, so deleting or renaming the current file also updates it. A new recording is moved
 * into the folder and then prompted for a name, and its Cancel deletes it. The recorder and
 * cropper sheets hide the tab bar while they show.
 */
#include "editors/QBVoiceMessageTVC.h"

#include "call/QBPlayer.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "kit/services/Permissions.h"
#include "kit/services/SystemURL.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TextField.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBVoiceMessage.h"
#include "shell/QBCellBasic.h"
#include "shell/QBColors.h"

namespace {

// The None row's height; record rows use kRowHeight.
constexpr double kNoneRowHeight = 48;
// The scene Import pushes on the navigation stack.
constexpr const char* kImportScene = "QBImportTVC";
// The extension every rename gives a record.
constexpr const char* kRecordExtension = "m4a";
// The longest file name most Linux file systems take, in bytes.
constexpr std::size_t kLongestFileName = 255;

// Matches by file path, so after a rename the choice must be moved to the new path.
bool isCurrent(const QBRecord& record) {
  return QBVoiceMessage::current().filePath == record.filePath;
}

}  // namespace

std::weak_ptr<QBVoiceMessageTVC> QBVoiceMessageTVC::weakSelf() {
  return std::static_pointer_cast<QBVoiceMessageTVC>(shared_from_this());
}

void QBVoiceMessageTVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("tableView", tableView);
}

void QBVoiceMessageTVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("t_voice_message"));
  auto table = tableView.lock();
  auto self = std::static_pointer_cast<QBVoiceMessageTVC>(shared_from_this());
  table->setBackgroundColor(qb::pageGrey());
  table->setDataSource(self);
  table->setDelegate(self);
  navigationItem().rightItem =
      kit::BarButtonItem::systemItem(kit::BarButtonItem::System::add, [weak = weakSelf()] {
        if (auto screen = weak.lock()) screen->onAdd();
      });
  navigationItemDidChange();
}

void QBVoiceMessageTVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  // Reloaded on every appearance, so files added on the import screen show after coming back.
  reloadRecords();
}

void QBVoiceMessageTVC::reloadRecords() {
  auto& files = ICFileManager::shared();
  records.clear();
  for (const auto& path : files.contentsOfDirectory(files.voiceMessagesDirectory())) {
    records.push_back(QBRecord::atPath(path));
  }
  if (auto table = tableView.lock()) table->reloadData();
}

// --- the table

int QBVoiceMessageTVC::numberOfSections(kit::TableView&) {
  return 2;
}

int QBVoiceMessageTVC::numberOfRows(kit::TableView&, int section) {
  // Any section other than noneSection shows the records.
  return section == noneSection ? 1 : static_cast<int>(records.size());
}

double QBVoiceMessageTVC::heightForRow(kit::TableView&, const kit::IndexPath& indexPath) {
  return indexPath.section == noneSection ? kNoneRowHeight : kRowHeight;
}

std::shared_ptr<kit::TableViewCell> QBVoiceMessageTVC::cellForRow(kit::TableView& table,
                                                                  const kit::IndexPath& indexPath) {
  // Read once per cell: None is checked when the current record is none, a record row when its
  // path matches.
  const QBRecord current = QBVoiceMessage::current();
  if (indexPath.section == noneSection) {
    auto cell = table.dequeueReusableCell(kNoneCellIdentifier);
    cell->textLabel().setText(kit::L("t_none"));
    cell->setAccessoryType(current.isNone ? kit::TableViewCellAccessory::checkmark
                                          : kit::TableViewCellAccessory::none);
    return cell;
  }
  const QBRecord& record = records.at(static_cast<std::size_t>(indexPath.row));
  auto cell = table.dequeueReusableCell(QBCellBasic::kReuseIdentifier);
  // A cell of another class still gets its checkmark, only no title.
  if (auto* basic = dynamic_cast<QBCellBasic*>(cell.get())) {
    if (auto title = basic->labelTitle.lock()) title->setText(record.title());
  }
  cell->setAccessoryType(current.filePath == record.filePath
                             ? kit::TableViewCellAccessory::checkmark
                             : kit::TableViewCellAccessory::none);
  return cell;
}

void QBVoiceMessageTVC::didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == noneSection) {
    chooseNone();
    return;
  }
  // Drops a row index left from before a reload.
  if (indexPath.row < static_cast<int>(records.size())) {
    showActions(records[static_cast<std::size_t>(indexPath.row)]);
  }
}

// --- the operations

void QBVoiceMessageTVC::onAdd() {
  auto sheet =
      kit::AlertController::make(kit::L("t_add_new"), "", kit::AlertControllerStyle::actionSheet);
  auto weak = weakSelf();
  sheet->addAction(kit::L("b_record"), kit::AlertActionStyle::defaultStyle, [weak] {
    if (auto self = weak.lock()) self->startRecording();
  });
  sheet->addAction(kit::L("b_import"), kit::AlertActionStyle::defaultStyle, [weak] {
    auto self = weak.lock();
    // Without a storyboard or a navigation controller Import does nothing.
    if (!self || !self->storyboard() || !self->navigationController()) return;
    self->navigationController()->pushViewController(self->storyboard()->instantiate(kImportScene),
                                                     true);
  });
  sheet->addAction(kit::L("b_cancel"), kit::AlertActionStyle::cancel);
  present(sheet, true);
}

void QBVoiceMessageTVC::chooseNone() {
  // Clears the choice; the reload moves the checkmark to None.
  QBVoiceMessage::setCurrentPath(std::nullopt);
  if (auto table = tableView.lock()) table->reloadData();
}

void QBVoiceMessageTVC::showActions(const QBRecord& record) {
  auto sheet = kit::AlertController::make(kit::L("t_voice_message"), record.title(),
                                          kit::AlertControllerStyle::actionSheet);
  auto weak = weakSelf();
  sheet->addAction(kit::L("b_select"), kit::AlertActionStyle::defaultStyle, [weak, record] {
    // Sets the choice even when the screen is gone; only the reload needs the screen.
    QBVoiceMessage::setCurrentPath(record.filePath);
    if (auto self = weak.lock(); self && self->tableView.lock()) {
      self->tableView.lock()->reloadData();
    }
  });
  sheet->addAction(kit::L("b_play"), kit::AlertActionStyle::defaultStyle,
                   [record] { QBPlayer::shared().playRecord(record); });
  sheet->addAction(kit::L("b_rename"), kit::AlertActionStyle::defaultStyle, [weak, record] {
    auto self = weak.lock();
    if (!self) return;
    self->showNamePrompt(record, false);
    // The prompt is only presented at this point, so this reload runs before any name is saved;
    // saveName reloads again later.
    self->reloadRecords();
  });
  sheet->addAction(kit::L("b_edit"), kit::AlertActionStyle::defaultStyle, [weak, record] {
    if (auto self = weak.lock()) self->openCropper(record);
  });
  sheet->addAction(kit::L("b_delete"), kit::AlertActionStyle::destructive, [weak, record] {
    if (auto self = weak.lock()) self->deleteRecord(record);
  });
  sheet->addAction(kit::L("b_cancel"), kit::AlertActionStyle::cancel);
  present(sheet, true);
}

void QBVoiceMessageTVC::deleteRecord(const QBRecord& record) {
  const bool wasCurrent = isCurrent(record);
  // No error from deleteFile means deleted; after a failed delete the choice is left as it was.
  const bool deleted = !ICFileManager::shared().deleteFile(record.filePath.value_or(""));
  // The selection never points at a file that is gone.
  if (deleted && wasCurrent) QBVoiceMessage::setCurrentPath(std::nullopt);
  reloadRecords();
}

// --- naming

std::optional<std::string> QBVoiceMessageTVC::checkName(const std::string& name) {
  if (auto refused = kit::fs::checkFileName(name)) return refused;
  // The name, a dot and "m4a" must fit 255 bytes: 251 bytes pass, while 252 gives 252 + 1 + 3 =
  // 256 and is refused.
  if (name.size() + 1 + std::string(kRecordExtension).size() > kLongestFileName) {
    return std::string("The name is too long.");
  }
  return std::nullopt;
}

void QBVoiceMessageTVC::showNamePrompt(const QBRecord& record, bool isNew, const std::string& typed,
                                       bool refused) {
  auto alert = kit::AlertController::make(kit::L("t_record_name"),
                                          refused ? kit::L("msg_record_name_invalid") : "",
                                          kit::AlertControllerStyle::alert);
  // A new recording starts empty, a rename with the record's title, a refused attempt with what
  // was typed.
  const std::string initial = refused ? typed : (isNew ? std::string() : record.title());
  alert->addTextField([initial](kit::TextField& field) { field.setText(initial); });
  auto weak = weakSelf();
  std::weak_ptr<kit::AlertController> weakAlert = alert;
  // Only a new recording is affected; a rename's Cancel leaves the file as it is.
  alert->addAction(kit::L("b_cancel"), kit::AlertActionStyle::cancel, [weak, record, isNew] {
    auto self = weak.lock();
    if (!self || !isNew) return;
    // An unnamed recording never stays in the list.
    ICFileManager::shared().deleteFile(record.filePath.value_or(""));
    self->reloadRecords();
  });
  alert->addAction(kit::L("b_save"), kit::AlertActionStyle::defaultStyle,
                   [weak, weakAlert, record, isNew] {
                     auto self = weak.lock();
                     auto shown = weakAlert.lock();
                     // Returns when the screen or the prompt is gone or the prompt has no field.
                     if (!self || !shown || shown->textFields().empty()) return;
                     self->saveName(record, isNew, shown->textFields().front()->text());
                   });
  present(alert, true);
}

void QBVoiceMessageTVC::saveName(const QBRecord& record, bool isNew, const std::string& typed) {
  // Any refusal reopens the prompt with its general message, not the checker's text.
  if (checkName(typed)) {
    // The prompt comes back with what was typed and why it cannot be used.
    showNamePrompt(record, isNew, typed, true);
    return;
  }
  // Read before the rename, while the record's old path still matches the choice.
  const bool wasCurrent = !isNew && isCurrent(record);
  const auto renamed =
      ICFileManager::shared().renameFile(record.filePath.value_or(""), typed, kRecordExtension);
  // A taken name fails the rename: the recording keeps the name it had.
  if (renamed.ok() && wasCurrent) QBVoiceMessage::setCurrentPath(renamed.path);
  reloadRecords();
}

// --- the recorder

void QBVoiceMessageTVC::startRecording() {
  using kit::AuthorizationStatus;
  // A blocked status opens the settings URL; an undetermined one asks and, on a yes, runs this
  // method again; any other status goes on to the recorder.
  const auto status = kit::Permissions::status(kit::Permission::microphone);
  if (status == AuthorizationStatus::denied || status == AuthorizationStatus::restricted) {
    kit::SystemURL::open(kit::SystemURL::kOpenSettingsURLString);
    return;
  }
  if (status == AuthorizationStatus::notDetermined) {
    kit::Permissions::requestAccess(kit::Permission::microphone,
                                    [weak = weakSelf()](AuthorizationStatus answer) {
                                      auto self = weak.lock();
                                      if (self && answer == AuthorizationStatus::authorized) {
                                        self->startRecording();
                                      }
                                    });
    return;
  }
  // The recorder reports through audioRecorderDidFinish or audioRecorderDidCancel, each of which
  // closes the sheet.
  auto recorder = std::make_shared<QBAudioRecorderVC>();
  recorder->delegate = weakSelf();
  recorder->setSheetTitle(kit::L("b_create"));
  recorder->setNormalTintColor(qb::accentGreen());
  presentSheet(recorder);
}

void QBVoiceMessageTVC::audioRecorderDidFinish(QBAudioRecorderVC& recorder,
                                               const std::string& path) {
  // The move and the prompt are handed to the dismissal, after the sheet is asked to close.
  closeSheet(recorder, [weak = weakSelf(), path] {
    auto self = weak.lock();
    if (!self) return;
    auto& files = ICFileManager::shared();
    const auto moved = files.moveFile(path, files.voiceMessagesDirectory());
    if (!moved.ok()) {
      // Without a place in the folder there is nothing to name: the take is dropped.
      files.deleteFile(path);
      self->reloadRecords();
      return;
    }
    self->reloadRecords();
    // The record carries the moved path, which the prompt's Cancel deletes.
    self->showNamePrompt(QBRecord::atPath(*moved.path), true);
  });
}

void QBVoiceMessageTVC::audioRecorderDidCancel(QBAudioRecorderVC& recorder) {
  closeSheet(recorder);
}

// --- the cropper

void QBVoiceMessageTVC::openCropper(const QBRecord& record) {
  if (!record.filePath) return;
  // The cropper gets the record's own path; the finish handler reads no result path.
  auto cropper = std::make_shared<QBAudioCropperVC>(*record.filePath);
  cropper->delegate = weakSelf();
  cropper->setSheetTitle(kit::L("b_edit"));
  cropper->setNormalTintColor(qb::accentGreen());
  presentSheet(cropper);
}

void QBVoiceMessageTVC::audioCropperDidFinish(QBAudioCropperVC& cropper, const std::string&) {
  // The cropper wrote the selection over the recording itself.
  closeSheet(cropper);
}

void QBVoiceMessageTVC::audioCropperDidCancel(QBAudioCropperVC& cropper) {
  closeSheet(cropper);
}

// --- presenting the sheets

void QBVoiceMessageTVC::presentSheet(const std::shared_ptr<QBAudioSheetVC>& sheet) {
  present(sheet, true);
  setTabBarHidden(true);
}

void QBVoiceMessageTVC::closeSheet(kit::ViewController& sheet, std::function<void()> then) {
  // The tab bar is shown again right after the dismissal is requested, not after it ends.
  sheet.dismiss(true, std::move(then));
  setTabBarHidden(false);
}

void QBVoiceMessageTVC::setTabBarHidden(bool hidden) {
  // With no tab bar controller there is nothing to hide.
  if (auto* tabs = tabBarController()) tabs->tabBar().setHidden(hidden);
}
