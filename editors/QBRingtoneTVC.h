#pragma once
// How the fake call rings: the vibration and silence switches, the built-in ringtones and
// the ringtones the user imported. A tap on a built-in ringtone selects it and plays it
// once; an imported one opens a sheet to select, play or delete it. The selection is the
// stored name, so two ringtones of the same name are marked together. Whatever previews
// stops when the screen goes. The add button explains how to import sounds; files that
// arrive while the screen is open show the next time it opens.

#include <memory>
#include <string>
#include <vector>

#include "editors/QRCellSwitch.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "model/QBRingtoneAsset.h"

class QBRingtoneTVC : public kit::ViewController,
                      public kit::TableViewDataSource,
                      public kit::TableViewDelegate,
                      public QRCellSwitchDelegate {
 public:
  enum Section : int { switchSection = 0, builtInSection = 1, importedSection = 2 };
  enum SwitchRow : int { vibrationRow = 0, muteRow = 1 };
  static constexpr const char* kRingtoneCellIdentifier = "Cell";

  std::string className() const override { return "QBRingtoneTVC"; }

  /// The built-in ringtones, read at load and after each deletion.
  std::vector<QBRingtoneAsset> ringtones;
  /// The imported ringtones, read at load and after each deletion.
  std::vector<QBRingtoneAsset> importedRingtones;

  kit::Outlet<kit::TableView> tableView;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // the table
  int numberOfSections(kit::TableView& table) override;
  int numberOfRows(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table,
                                                 const kit::IndexPath& indexPath) override;
  void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

  // the switches
  void cellSwitchDidChange(QRCellSwitch& cell, bool isOn) override;

  // the screen's operations
  /// Pushes the import instructions.
  void onAdd();
  /// Stores `asset`'s name as the selection and shows the mark on every row of that name.
  void select(const QBRingtoneAsset& asset);
  /// Plays `asset` once through the shared player.
  static void play(const QBRingtoneAsset& asset);
  /// The sheet of an imported ringtone: select, play, delete, cancel.
  void showActions(const QBRingtoneAsset& asset);
  /// Deletes an imported ringtone's file; its selection falls back to the first built-in.
  void deleteRingtone(const QBRingtoneAsset& asset);

  /// Whether a row of `asset` carries the mark: its name is the stored one, or "Opening"
  /// while nothing is stored.
  static bool isSelected(const QBRingtoneAsset& asset);

 private:
  std::shared_ptr<kit::TableViewCell> switchCell(kit::TableView& table, int row);
  std::shared_ptr<kit::TableViewCell> ringtoneCell(kit::TableView& table,
                                                   const QBRingtoneAsset& asset);
  const std::vector<QBRingtoneAsset>& assetsOf(int section) const;
  void readRingtones();
  void reload();
  std::weak_ptr<QBRingtoneTVC> weakSelf();
};
