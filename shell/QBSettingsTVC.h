#pragma once
// The settings tab: the app's about page. Share the app, read the privacy policy and the
// disclaimer, rate the app, visit the developer's page, and see the version; the last
// section ("More") leads to Quibo's own extras (QBMoreTVC). It keeps nothing; the
// addresses come from QBAppAddresses and the version from the bundle.

#include <memory>
#include <string>

#include "kit/ui/OutletCheck.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

class QBSettingsTVC : public kit::ViewController,
                      public kit::TableViewDataSource,
                      public kit::TableViewDelegate {
 public:
  /// The segue to the disclaimer.
  static constexpr const char* kDisclaimerSegue = "goDisclaimer";
  /// The segue to the extras screen.
  static constexpr const char* kMoreSegue = "goMore";

  /// What tapping a row does.
  enum class RowAction { share, privacyPolicy, disclaimer, rate, developerPage, more, none };
  /// One row of the table.
  struct Row {
    const char* titleKey;
    const char* icon;
    RowAction action;
  };

  std::string className() const override { return "QBSettingsTVC"; }

  kit::Outlet<kit::TableView> tableView;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // the table
  int numberOfSections(kit::TableView& table) override;
  int numberOfRows(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table,
                                                 const kit::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeader(kit::TableView& table, int section) override;
  void didSelectRow(kit::TableView& table, const kit::IndexPath& indexPath) override;

  /// The row at `indexPath`.
  static const Row& row(const kit::IndexPath& indexPath);
  /// The version row's text: "<version> (<build>)" of the bundle.
  static std::string versionText();
  /// Presents the share sheet with the store page's address.
  void share();
};
