#pragma once
// The after-call screen: what happens when the call ends (show the call-ended wallpaper,
// go back to the start, close the app), what happens when a video message ends (play it
// again, end the call), and the two wallpapers. It keeps nothing: checkmarks and footers
// are read from the preferences each time the table asks, and a tap stores at once.

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/OutletCheck.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

class QBBehaviorTVC : public kit::ViewController,
                      public kit::TableViewDataSource,
                      public kit::TableViewDelegate {
 public:
  enum Section : int { callEndSection = 0, videoEndSection = 1, wallpapersSection = 2 };
  static constexpr double kRowHeight = 48;
  static constexpr double kWallpapersRowHeight = 320;
  /// The reuse identifier of the plain choice rows.
  static constexpr const char* kChoiceCell = "Cell";

  std::string className() const override { return "QBBehaviorTVC"; }

  kit::Outlet<kit::TableView> tableView;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;

  // the table
  int numberOfSections(kit::TableView& table) override;
  int numberOfRows(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table,
                                                 const kit::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeader(kit::TableView& table, int section) override;
  std::optional<std::string> titleForFooter(kit::TableView& table, int section) override;
  double heightForRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
  void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;
};
