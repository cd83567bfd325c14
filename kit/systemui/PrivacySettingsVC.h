#pragma once
// The app's page in the system settings, as near as a Linux phone has one: a list of the
// four permissions, each with a switch (on = authorized). Turning a switch stores the
// answer at once; a restricted permission shows its switch off and disabled. Done closes
// the page. openPage() presents it in its own navigation stack over the top-most screen;
// install() makes the settings URL (kit::SystemURL::kOpenSettingsURLString) open it.

#include <memory>
#include <string>

#include "kit/services/Permissions.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

namespace kit {

class PrivacySettingsVC : public ViewController,
                          public TableViewDataSource,
                          public TableViewDelegate {
 public:
  std::string className() const override { return "PrivacySettingsVC"; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfRows(TableView& table, int section) override;
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& indexPath) override;
  std::optional<std::string> titleForFooter(TableView& table, int section) override;

  /// The list (built in loadView).
  TableView& tableView() const { return *table_; }

  /// Presents the page over the top-most screen (nothing when there is none).
  static void openPage();
  /// Makes the settings URL open the page.
  static void install();

 private:
  void setSwitch(Permission permission, bool on);
  std::shared_ptr<TableView> table_;
};

}  // namespace kit
