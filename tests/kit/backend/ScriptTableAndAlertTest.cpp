// Scripts reaching lists and alerts: tap-view "row SECTION ROW" and what `tree` says of
// table rows and of alerts and action sheets on screen.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "kit/backend/ScriptRunner.h"
#include "kit/foundation/FileSystem.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TextField.h"
#include "tests/kit/backend/BackendFixture.h"

namespace {

using kit::IndexPath;
using kit::TableView;
using kit::TableViewCell;

// Section 0: three settings rows (disclosure, checkmark, switch); section 1: 30 numbered
// rows, most of them below the screen.
class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  int numberOfSections(TableView&) override { return 2; }
  int numberOfRows(TableView&, int section) override { return section == 0 ? 3 : 30; }
  // The "Row" identifier depends on the fixture registering a factory under that name before any
  // row is asked for.
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCell("Row");
    if (path.section == 1) {
      cell->textLabel().setText("Row " + std::to_string(path.row));
      return cell;
    }
    // The titles are indexed by row, which holds because section 0 reports exactly 3 rows (0 to
    // 2).
    const char* titles[] = {"Name", "Ringtone", "Vibrate"};
    cell->textLabel().setText(titles[path.row]);
    if (path.row == 0) {
      cell->detailTextLabel().setText("Mom");
      cell->setAccessoryType(kit::TableViewCellAccessory::disclosureIndicator);
    } else if (path.row == 1) {
      cell->setAccessoryType(kit::TableViewCellAccessory::checkmark);
    } else {
      // Row 2 carries a Switch that is turned on, and `tree` reports it as accessory "switch" with
      // `"on": true`.
      auto toggle = kit::make<kit::Switch>();
      toggle->setOn(true);
      cell->setAccessoryView(toggle);
    }
    return cell;
  }
  // Selections are recorded in order, so tests can compare the whole list or only the latest
  // entry.
  void didSelectRow(TableView&, const IndexPath& path) override { selected.push_back(path); }

  std::vector<IndexPath> selected;
};

class ScriptTableAndAlertTest : public backend_test::BackendFixture {
 protected:
  ScriptTableAndAlertTest() {
    // Cells use the value1 style, which has the detail label that row 0 fills with "Mom".
    table_->registerCell("Row", [] {
      return kit::make<TableViewCell>(kit::TableViewCellStyle::value1, "Row");
    });
    // The table starts 20 points down; the tree test expects this y both for the table and for the
    // first row's frame.
    table_->setFrame(kit::Rect::make(0, 20, 375, 647));
    // One `Rows` object is both data source and delegate, so the rows it serves and the taps it
    // records come from the same object.
    table_->setDataSource(rows_);
    table_->setDelegate(rows_);
    content_->addSubview(table_);
  }
  int run(const std::string& script) { return runner_.run(script); }
  // The tree is written by the script's own `tree` verb and read back; `EXPECT` is used here
  // because gtest's `ASSERT` macros only work in functions that return void.
  nlohmann::json tree() {
    const auto file = dir_.path() / "tree.json";
    EXPECT_EQ(run("tree " + file.string() + "\n"), kit::ScriptRunner::kSucceeded)
        << runner_.error();
    return nlohmann::json::parse(*kit::fs::readText(file));
  }
  /// The node of the first view of class `className`, depth first.
  static const nlohmann::json* find(const nlohmann::json& node, const std::string& className) {
    if (node["class"] == className) return &node;
    for (const auto& child : node["children"]) {
      if (const auto* found = find(child, className)) return found;
    }
    return nullptr;
  }

  std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
  std::shared_ptr<TableView> table_ = kit::make<TableView>();
  kit::ScriptRunner runner_{*backend_};
};

TEST_F(ScriptTableAndAlertTest, TapViewTapsARowScrollingItIntoViewFirst) {
  // Row 0 1 is already on screen, so it is tapped without scrolling.
  ASSERT_EQ(run("tap-view \"row 0 1\"\n"), kit::ScriptRunner::kSucceeded) << runner_.error();
  ASSERT_EQ(rows_->selected, (std::vector<IndexPath>{{0, 1}}));
  EXPECT_EQ(table_->contentOffset().y, 0) << "a visible row is tapped where it is";

  // Row 1 29 is the last row; bringing it into view scrolls the table to its maximum offset.
  ASSERT_EQ(run("tap-view \"row 1 29\"\n"), kit::ScriptRunner::kSucceeded) << runner_.error();
  EXPECT_EQ(rows_->selected.back(), (IndexPath{1, 29}));
  EXPECT_EQ(table_->contentOffset().y, table_->maxContentOffset().y);

  // Going back to row 0 0 scrolls up again to offset 0.
  ASSERT_EQ(run("tap-view \"row 0 0\"\n"), kit::ScriptRunner::kSucceeded) << runner_.error();
  EXPECT_EQ(rows_->selected.back(), (IndexPath{0, 0}));
  EXPECT_EQ(table_->contentOffset().y, 0);
}

TEST_F(ScriptTableAndAlertTest, TapViewPicksTheTableOnTop) {
  // The cover spans y 300 to 600 over the fixture's table and uses the default cell, so a tap on
  // row 1 2 must go to whichever table is on top.
  auto cover = kit::make<TableView>(kit::Rect::make(0, 300, 375, 300),
                                    kit::TableViewStyle::plain);
  auto other = std::make_shared<Rows>();
  cover->registerCell("Row", [] { return kit::make<TableViewCell>(); });
  cover->setDataSource(other);
  cover->setDelegate(other);
  content_->addSubview(cover);
  ASSERT_EQ(run("tap-view \"row 1 2\"\n"), kit::ScriptRunner::kSucceeded) << runner_.error();
  EXPECT_EQ(other->selected, (std::vector<IndexPath>{{1, 2}}));
  EXPECT_TRUE(rows_->selected.empty());

  // Once the cover is hidden, the same address reaches the fixture's table underneath.
  cover->setHidden(true);
  ASSERT_EQ(run("tap-view \"row 1 2\"\n"), kit::ScriptRunner::kSucceeded) << runner_.error();
  EXPECT_EQ(rows_->selected, (std::vector<IndexPath>{{1, 2}})) << "a hidden table is skipped";
}

TEST_F(ScriptTableAndAlertTest, AddressesOfNoRowAreBadLines) {
  struct Case {
    const char* address;
    const char* message;
  };
  // The first three cases are out of range: sections run 0 to 1, section 0 has rows 0 to 2, and
  // section 1 has rows 0 to 29. The rest are malformed addresses.
  const Case cases[] = {
      {"row 2 0", "no row 2 0: the table has 2 section(s)"},
      {"row 0 3", "no row 0 3: section 0 has 3 row(s)"},
      {"row 1 30", "no row 1 30: section 1 has 30 row(s)"},
      {"row 1", "\"row 1\" is not a row address (row SECTION ROW, whole numbers from 0)"},
      {"row -1 0", "\"row -1 0\" is not a row address"},
      {"row a 0", "\"row a 0\" is not a row address"},
      {"row 0 1.5", "\"row 0 1.5\" is not a row address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(run("advance 0\ntap-view \"" + std::string(c.address) + "\"\n"),
              kit::ScriptRunner::kBadLine);
    EXPECT_TRUE(runner_.error().starts_with(std::string("line 2: ") + c.message))
        << runner_.error();
  }
  // With the only table hidden, the address has nowhere to go and nothing is selected.
  table_->setHidden(true);
  EXPECT_EQ(run("tap-view \"row 0 0\"\n"), kit::ScriptRunner::kBadLine);
  EXPECT_EQ(runner_.error(), "line 1: no visible table view for row 0 0");
  EXPECT_TRUE(rows_->selected.empty());
}

TEST_F(ScriptTableAndAlertTest, TreeListsTheVisibleRowsWithTextsAndAccessories) {
  // Tapping row 0 1 first is what makes `rows[1]["selected"]` true below.
  ASSERT_EQ(run("tap-view \"row 0 1\"\n"), kit::ScriptRunner::kSucceeded);
  const auto dump = tree();
  const auto* table = find(dump, "TableView");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ((*table)["frame"]["y"], 20) << "the plain fields stay";
  const auto& rows = (*table)["rows"];
  // Only the rows on screen are listed, not all 33.
  ASSERT_GE(rows.size(), 10u);
  EXPECT_EQ(rows[0], (nlohmann::json{{"section", 0},
                                     {"row", 0},
                                     {"text", "Name"},
                                     {"detail", "Mom"},
                                     {"accessory", "disclosure"},
                                     {"selected", false},
                                     {"frame", {{"x", 0}, {"y", 20}, {"width", 375}, {"height", 44}}}}));
  EXPECT_EQ(rows[1]["accessory"], "checkmark");
  EXPECT_EQ(rows[1]["selected"], true);
  // A value1 cell with no detail text set still reports an empty "detail".
  EXPECT_EQ(rows[1]["detail"], "") << "a row without a detail label";
  EXPECT_EQ(rows[2]["accessory"], "switch");
  EXPECT_EQ(rows[2]["on"], true);
  // The "on" key appears only on rows whose accessory is a switch.
  EXPECT_FALSE(rows[1].contains("on"));
  // Rows are listed in order across sections, so index 3 is the first row of section 1.
  EXPECT_EQ(rows[3]["section"], 1);
  EXPECT_EQ(rows[3]["text"], "Row 0");
  EXPECT_EQ(rows[3]["accessory"], "none");
  // "alerts" is present even with nothing shown, as an empty array.
  EXPECT_EQ(dump["alerts"], nlohmann::json::array()) << "no alert on screen";
}

TEST_F(ScriptTableAndAlertTest, TreeDescribesTheAlertsAndSheetsOnScreen) {
  auto root = std::make_shared<kit::ViewController>();
  // Presenting needs a root view controller on the backend's window.
  kit::setRootViewController(backend_->window(), root);
  auto alert = kit::AlertController::make("New contact", "Give it a name",
                                          kit::AlertControllerStyle::alert);
  // The configuration callback sets the field's text, which `tree` then reports under
  // "textFields".
  alert->addTextField([](kit::TextField& field) { field.setText("Mom"); });
  alert->addAction("Cancel", kit::AlertActionStyle::cancel);
  auto save = alert->addAction("Save", kit::AlertActionStyle::defaultStyle);
  // Save is disabled yet still preferred, so the dump has to report both flags independently.
  save->setEnabled(false);
  alert->setPreferredAction(save);
  root->present(alert, true);
  // The alert is presented with animation; advancing a second lets it reach the screen before the
  // tree is taken.
  backend_->advance(1);

  auto alerts = tree()["alerts"];
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0], (nlohmann::json{
                           {"style", "alert"},
                           {"title", "New contact"},
                           {"message", "Give it a name"},
                           {"textFields", {"Mom"}},
                           {"actions",
                            {{{"title", "Cancel"},
                              {"style", "cancel"},
                              {"enabled", true},
                              {"preferred", false}},
                             {{"title", "Save"},
                              {"style", "default"},
                              {"enabled", false},
                              {"preferred", true}}}},
                       }));

  // `tap-view Cancel` finds the action button by its title, and the following advance lets the
  // dismissal finish.
  ASSERT_EQ(run("tap-view Cancel\nadvance 1\n"), kit::ScriptRunner::kSucceeded);
  EXPECT_EQ(tree()["alerts"], nlohmann::json::array()) << "a dismissed alert is gone";

  auto sheet = kit::AlertController::make("Ringtone", "", kit::AlertControllerStyle::actionSheet);
  sheet->addAction("Delete", kit::AlertActionStyle::destructive);
  sheet->addAction("Cancel", kit::AlertActionStyle::cancel);
  root->present(sheet, true);
  backend_->advance(1);
  alerts = tree()["alerts"];
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["style"], "actionSheet");
  // An action sheet without text fields reports an empty array, not a missing key.
  EXPECT_EQ(alerts[0]["textFields"], nlohmann::json::array());
  EXPECT_EQ(alerts[0]["actions"][0]["style"], "destructive");
}

}  // namespace
