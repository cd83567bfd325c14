#pragma once
// The voice message manager: the none row and one row per file in the recordings folder,
// the selection's checkmark read afresh on every drawing. Tapping a recording offers
// select, play, rename, edit (the cropper), delete and cancel; the add button offers
// record (the recorder, behind the microphone permission) and import. A new recording is
// moved into the folder and named at once; cancelling its name deletes it.
//
// The list is rebuilt from the folder whenever the screen is about to appear, a name is
// saved, a new recording is discarded, a recording is deleted, and right after the rename
// prompt shows. Deleting the selected recording clears the selection; renaming it makes
// the selection follow the new name. A name that cannot be a file name keeps the prompt
// open with a short message.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editors/QBAudioCropperVC.h"
#include "editors/QBAudioRecorderVC.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "model/QBRecord.h"

class QBVoiceMessageTVC : public kit::ViewController,
                          public kit::TableViewDataSource,
                          public kit::TableViewDelegate,
                          public QBAudioRecorderDelegate,
                          public QBAudioCropperDelegate {
 public:
  enum Section : int { noneSection = 0, recordsSection = 1 };
  static constexpr const char* kNoneCellIdentifier = "Cell";
  static constexpr double kRowHeight = 60;

  std::string className() const override { return "QBVoiceMessageTVC"; }

  /// One entry per file of the recordings folder, in the listing's order.
  std::vector<QBRecord> records;

  kit::Outlet<kit::TableView> tableView;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // the table
  int numberOfSections(kit::TableView& table) override;
  int numberOfRows(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table,
                                                 const kit::IndexPath& indexPath) override;
  double heightForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
  void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

  // the screen's operations
  void onAdd();
  void chooseNone();
  void showActions(const QBRecord& record);
  void startRecording();
  void showNamePrompt(const QBRecord& record, bool isNew, const std::string& typed = {},
                      bool refused = false);
  void openCropper(const QBRecord& record);
  void deleteRecord(const QBRecord& record);
  /// Lists the folder again and reloads the table.
  void reloadRecords();

  /// Whether `name` can be a recording's name (the reason when it cannot).
  static std::optional<std::string> checkName(const std::string& name);

  // the recorder and the cropper
  void audioRecorderDidFinish(QBAudioRecorderVC& recorder, const std::string& path) override;
  void audioRecorderDidCancel(QBAudioRecorderVC& recorder) override;
  void audioCropperDidFinish(QBAudioCropperVC& cropper, const std::string& path) override;
  void audioCropperDidCancel(QBAudioCropperVC& cropper) override;

 private:
  void saveName(const QBRecord& record, bool isNew, const std::string& typed);
  void presentSheet(const std::shared_ptr<QBAudioSheetVC>& sheet);
  /// Dismisses `sheet`; `then` runs once it is gone.
  void closeSheet(kit::ViewController& sheet, std::function<void()> then = {});
  void setTabBarHidden(bool hidden);
  std::weak_ptr<QBVoiceMessageTVC> weakSelf();
};
