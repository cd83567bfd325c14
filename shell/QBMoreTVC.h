#pragma once
// The extras screen, pushed from the settings screen's "More" row: Quibo's own features
// beyond the staged call's set-up. Its first section chooses how long an unanswered call
// rings before it gives up (QBRingTimeout: off or a few lengths, a checkmark on the
// chosen one, stored at once). The presets section leads to the presets screen, shown
// only once the storyboard has that scene.

#include <memory>
#include <string>

#include "kit/ui/OutletCheck.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

class QBMoreTVC : public kit::ViewController,
                  public kit::TableViewDataSource,
                  public kit::TableViewDelegate {
 public:
  /// The table's sections, in display order; the presets one only with its scene.
  enum Section : int { ringTimeoutSection = 0, presetsSection = 1 };
  /// The reuse identifier of the rows.
  static constexpr const char* kCellIdentifier = "Cell";
  /// The scene the presets row opens.
  static constexpr const char* kPresetsScene = "QBPresetsTVC";

  std::string className() const override { return "QBMoreTVC"; }

  /// The list of rows (wired by the scene, required).
  kit::Outlet<kit::TableView> tableView;
  void declareOutlets(kit::OutletCheck& check) const;

  /// What the row for a ring timeout of `seconds` reads ("Off" for 0).
  static std::string ringTimeoutText(int seconds);

  // lifecycle
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // the table
  int numberOfSections(kit::TableView& table) override;
  int numberOfRows(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table,
                                                 const kit::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeader(kit::TableView& table, int section) override;
  std::optional<std::string> titleForFooter(kit::TableView& table, int section) override;
  void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

  /// True when the storyboard has the presets screen to open.
  bool offersPresets() const;
  /// Pushes the presets screen.
  void showPresets();

 private:
  std::shared_ptr<kit::TableViewCell> ringTimeoutCell(kit::TableView& table, int row);
  std::shared_ptr<kit::TableViewCell> presetsCell(kit::TableView& table);
  void chooseRingTimeout(kit::TableView& table, int row);
};
