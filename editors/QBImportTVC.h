#pragma once
// How to bring sound and video files into Quibo: a read-only list, an introduction and
// four steps, each step with its picture. Nothing reacts to a tap.

#include <string>

#include "kit/ui/OutletCheck.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"

class QBImportTVC : public kit::ViewController,
                    public kit::TableViewDataSource,
                    public kit::TableViewDelegate {
 public:
  static constexpr int kSteps = 4;
  static constexpr const char* kIntroCellIdentifier = "Cell";

  std::string className() const override { return "QBImportTVC"; }

  kit::Outlet<kit::TableView> tableView;
  void declareOutlets(kit::OutletCheck& check) const;

  void viewDidLoad() override;

  int numberOfRows(kit::TableView& table, int section) override;
  std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table,
                                                 const kit::IndexPath& indexPath) override;
};
