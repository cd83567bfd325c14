/*
 * Tests a table view fed by Rows, which serves as both its data source and its delegate. The tests
 * cover row, header and footer layout in the plain and grouped styles, cell reuse while scrolling,
 * partial and full reloads, scrolling to a row inside content insets, touch highlighting and
 * selection, and a rendered grouped page. show() builds a fresh table on every call, registers a
 * "Cell" builder that counts the cells it makes, installs the table in the window, and lays it
 * out, so any changes to rows_ must come before it. Rows records each cellForRow and didSelectRow
 * call, so tests can check which rows were rebuilt or selected.
 */
#include "kit/ui/TableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "kit/foundation/Console.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Switch.h"
#include "tests/kit/graphics/Pixels.h"
#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::IndexPath;
using kit::Rect;
using kit::TableView;
using kit::TableViewCell;
using kit::TableViewStyle;
using Paths = std::vector<IndexPath>;

// A controller-like data source and delegate: rows per section, optional texts, one
// checked row, and a record of what the table asked and told.
class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
 public:
  // Defaults to a single section of 20 rows; the size of this vector sets the number of sections.
  std::vector<int> counts{20};
  std::map<int, std::string> headers, footers;
  std::map<IndexPath, std::string> texts;
  std::map<IndexPath, double> heights;
  std::optional<IndexPath> checked;
  // Rows listed here get user interaction turned off on their cells, so touches on them select
  // nothing.
  std::set<IndexPath> untouchable;
  Paths asked;     // cellForRow calls
  Paths selected;  // didSelectRow calls

  int numberOfSections(TableView&) override { return static_cast<int>(counts.size()); }
  int numberOfRows(TableView&, int section) override {
    return counts[static_cast<std::size_t>(section)];
  }
  std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override {
    // Every request is recorded before the cell is dequeued, so a test can see exactly which rows
    // the table rebuilt. Rows without their own text show "Row N", and zero lines lets long text
    // wrap, which automatic heights depend on.
    asked.push_back(path);
    auto cell = table.dequeueReusableCell("Cell");
    auto text = texts.find(path);
    cell->textLabel().setText(text != texts.end() ? text->second
                                                  : "Row " + std::to_string(path.row));
    cell->textLabel().setNumberOfLines(0);
    // An empty checked value never equals a path, so no row shows a checkmark until a test sets
    // one.
    cell->setAccessoryType(checked == path ? kit::TableViewCellAccessory::checkmark
                                           : kit::TableViewCellAccessory::none);
    cell->setUserInteractionEnabled(!untouchable.contains(path));
    return cell;
  }
  std::optional<std::string> titleForHeader(TableView&, int section) override {
    return lookup(headers, section);
  }
  std::optional<std::string> titleForFooter(TableView&, int section) override {
    return lookup(footers, section);
  }
  double heightForRow(TableView& table, const IndexPath& path) override {
    auto found = heights.find(path);
    // Rows with no entry defer to the table's rowHeight. After setRowHeight(kAutomaticDimension),
    // that fallback is what leaves their heights to the cells.
    return found != heights.end() ? found->second : table.rowHeight();
  }
  void didSelectRow(TableView&, const IndexPath& path) override { selected.push_back(path); }

 private:
  // Sections with no text return nullopt, so the table gives them no header or footer label.
  static std::optional<std::string> lookup(const std::map<int, std::string>& texts, int key) {
    auto found = texts.find(key);
    return found == texts.end() ? std::nullopt : std::optional(found->second);
  }
};

class TableViewTest : public ui_test::WindowFixture {
 protected:
  /// A table filling the 375 x 667 window, showing rows_.
  void show(TableViewStyle style = TableViewStyle::plain) {
    // Each call replaces table_, which is why RowFramesFollowTheStyle can call show once per
    // style. made_ keeps counting across those tables.
    table_ = kit::make<TableView>(style);
    table_->registerCell("Cell", [this] {
      ++made_;
      return kit::make<TableViewCell>(kit::TableViewCellStyle::value1, "Cell");
    });
    window_->setContentView(table_);
    table_->setDataSource(rows_);
    table_->setDelegate(rows_);
    window_->layoutIfNeeded();
  }

  TableViewCell& cell(IndexPath path) {
    TableViewCell* found = table_->cellForRow(path);
    // Rows that currently have no cell, such as rows scrolled out of sight, fail the test here.
    EXPECT_NE(found, nullptr);
    return *found;
  }

  /// The row's centre in window points.
  kit::Point centerOf(IndexPath path) {
    const Rect row = table_->rectForRow(path);
    // rectForRow is in content coordinates, so subtracting the offset gives window points for a
    // table that fills the window from its origin. For example, row 2 spans 88 to 132 and has a
    // midpoint of 110, which stays 110 at offset 0.
    return {row.midX(), row.midY() - table_->contentOffset().y};
  }

  /// Pixels of the tint colour (system blue; at least `share` of it over white) in `area`.
  int tintPixels(const kit::Image& image, Rect area, double share = 1) {
    // With share 1 the limit is 255 - 255 + 120 = 120. With share 0.4 it is 255 - 102 + 48 = 201.
    // A tint blended partly over white has a higher red value, so a lower share still counts it.
    const int redLimit = static_cast<int>(255 - share * 255 + 120 * share);
    int count = 0;
    for (int y = static_cast<int>(area.minY()); y < static_cast<int>(area.maxY()); ++y) {
      for (int x = static_cast<int>(area.minX()); x < static_cast<int>(area.maxX()); ++x) {
        const std::uint32_t p = image.pixel(x, y);
        if (pixels::blue(p) > 200 && pixels::red(p) < redLimit) ++count;
      }
    }
    return count;
  }

  std::shared_ptr<Rows> rows_ = std::make_shared<Rows>();
  std::shared_ptr<TableView> table_;
  int made_ = 0;
};

// --- layout

TEST_F(TableViewTest, RowFramesFollowTheStyle) {
  struct Case {
    const char* name;
    TableViewStyle style;
    Rect first, second, nextSection;
  };
  // Plain: the next section starts at 3 × 44 = 132. Grouped: 35 + 44 = 79 for the second row, and
  // 35 + 3 × 44 + 17.5 + 17.5 = 202 for the next section, with cards 375 − 2 × 16 = 343 wide.
  const Case cases[] = {
      {"plain rows are full width, one after the other", TableViewStyle::plain,
       Rect::make(0, 0, 375, 44), Rect::make(0, 44, 375, 44), Rect::make(0, 132, 375, 44)},
      // Grouped: 35 points above the first card, 17.5 + 17.5 between cards, 16 in from the sides.
      {"grouped rows are inset cards", TableViewStyle::grouped, Rect::make(16, 35, 343, 44),
       Rect::make(16, 79, 343, 44), Rect::make(16, 202, 343, 44)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counts are set before show() in each case because the table reads them during its first
    // layout.
    rows_->counts = {3, 3};
    show(c.style);
    EXPECT_EQ(table_->rectForRow({0, 0}), c.first);
    EXPECT_EQ(table_->rectForRow({0, 1}), c.second);
    EXPECT_EQ(table_->rectForRow({1, 0}), c.nextSection);
    // The cell the table placed must sit exactly in the rectangle rectForRow reports.
    EXPECT_EQ(cell({0, 1}).frame(), c.second);
  }
}

TEST_F(TableViewTest, GroupedCardsRoundTheirOuterCornersAndHideTheLastSeparator) {
  rows_->counts = {3, 1};
  show(TableViewStyle::grouped);
  // Within a section, only the first card rounds its top corners and only the last rounds its
  // bottom corners; the middle row has no radius at all.
  EXPECT_EQ(cell({0, 0}).layer().cornerRadius(), TableView::kGroupedCornerRadius);
  EXPECT_EQ(cell({0, 0}).layer().maskedCorners(), (kit::CornerMask{true, true, false, false}));
  EXPECT_EQ(cell({0, 1}).layer().cornerRadius(), 0);
  EXPECT_EQ(cell({0, 2}).layer().maskedCorners(), (kit::CornerMask{false, false, true, true}));
  EXPECT_EQ(cell({1, 0}).layer().maskedCorners(), (kit::CornerMask{}));
  EXPECT_FALSE(cell({0, 1}).isSeparatorHidden());
  EXPECT_TRUE(cell({0, 2}).isSeparatorHidden());
}

TEST_F(TableViewTest, HeaderAndFooterTextsTakeTheirSpace) {
  rows_->counts = {2, 2};
  rows_->headers[0] = "Call behaviour";
  rows_->footers[0] =
      "When the call ends the phone shows the wallpaper you chose below, until you tap it "
      "or the screen locks by itself.";
  show(TableViewStyle::grouped);

  kit::Label* header = table_->headerLabel(0);
  ASSERT_NE(header, nullptr);
  // Header text is shown upper-cased, and the header area is taller than the 35 points used when
  // there is no text.
  EXPECT_EQ(header->text(), "CALL BEHAVIOUR");
  const Rect headerArea = table_->rectForHeader(0);
  EXPECT_GT(headerArea.height(), 35);
  EXPECT_EQ(table_->rectForRow({0, 0}).minY(), headerArea.maxY());
  EXPECT_LE(header->frame().maxY(), headerArea.maxY());

  kit::Label* footer = table_->footerLabel(0);
  ASSERT_NE(footer, nullptr);
  // The footer wraps inside the card's right edge at 16 + 343 = 359, and its area leaves at least
  // 24 points beyond the label's height.
  EXPECT_GE(footer->displayedMetrics().lineCount, 2);  // wraps inside the card's width
  EXPECT_LE(footer->frame().maxX(), 16 + 343);
  const Rect footerArea = table_->rectForFooter(0);
  EXPECT_EQ(footerArea.minY(), table_->rectForRow({0, 1}).maxY());
  EXPECT_GE(footerArea.height(), footer->frame().height() + 24);
  // The next section begins 17.5 points below the footer area.
  EXPECT_EQ(table_->rectForRow({1, 0}).minY(), footerArea.maxY() + 17.5);
  // Section 1 has no header text, so it gets no label.
  EXPECT_EQ(table_->headerLabel(1), nullptr);
}

TEST_F(TableViewTest, AutomaticHeightsComeFromTheCells) {
  rows_->counts = {4};
  rows_->texts[{0, 1}] =
      "A long note that cannot fit on one line of a phone screen, so the row grows to show "
      "every word of it on three or more lines.";
  show();
  // The row height changes after the first layout, so layout runs again to measure each row from
  // its cell.
  table_->setRowHeight(TableView::kAutomaticDimension);
  window_->layoutIfNeeded();
  EXPECT_EQ(table_->rectForRow({0, 0}).height(), 44);
  const Rect tall = table_->rectForRow({0, 1});
  EXPECT_GT(tall.height(), 70);
  EXPECT_EQ(table_->rectForRow({0, 2}).minY(), tall.maxY());
  EXPECT_EQ(cell({0, 1}).frame(), tall);
  // Three rows stay at 44, and the wrapped row adds its measured height to the content size.
  EXPECT_EQ(table_->contentSize().height, 3 * 44 + tall.height());
}

TEST_F(TableViewTest, DelegateHeightsWin) {
  rows_->counts = {3};
  rows_->heights[{0, 1}] = 320;
  show();
  // The delegate's 320 replaces the 44 of row 1, so row 2 starts at 44 + 320 = 364.
  EXPECT_EQ(table_->rectForRow({0, 1}), Rect::make(0, 44, 375, 320));
  EXPECT_EQ(table_->rectForRow({0, 2}).minY(), 364);
}

// --- reuse

TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrolledOutCellsAreReused) {
  rows_->counts = {100};
  show();
  // 667 / 44 ≈ 15.2, so 16 rows show, and exactly one cell is built for each of them.
  EXPECT_EQ(table_->indexPathsForVisibleRows().size(), 16u);  // 667 / 44, rounded up
  EXPECT_EQ(made_, 16);
  std::set<TableViewCell*> first;
  for (const IndexPath& path : table_->indexPathsForVisibleRows()) first.insert(&cell(path));

  // At offset 2000 the first visible row is 2000 / 44 ≈ 45.5, so row 45. Every cell shown there
  // comes from the first set, and made_ stays at 16.
  table_->setContentOffset({0, 2000});
  window_->layoutIfNeeded();
  EXPECT_EQ(table_->cellForRow({0, 0}), nullptr);
  const Paths visible = table_->indexPathsForVisibleRows();
  EXPECT_EQ(visible.front(), (IndexPath{0, 45}));
  for (const IndexPath& path : visible) EXPECT_TRUE(first.contains(&cell(path)));
  EXPECT_EQ(made_, 16);
  EXPECT_EQ(cell({0, 50}).textLabel().text(), "Row 50");
  // A reused cell maps back to the row it now shows.
  EXPECT_EQ(table_->indexPathForCell(cell({0, 50})), (IndexPath{0, 50}));
}

TEST_F(TableViewTest, UnregisteredIdentifierGivesADefaultCellAndSaysSo) {
  show();
  // Console output is cleared first, so only the dequeue's message is counted. A second dequeue
  // with the same identifier adds none.
  kit::console::clearCaptured();
  auto cell = table_->dequeueReusableCell("Nope");
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "Nope");
  EXPECT_EQ(kit::console::captured().size(), 1u);
  table_->dequeueReusableCell("Nope");
  EXPECT_EQ(kit::console::captured().size(), 1u);  // said once
}

// --- reloads

TEST_F(TableViewTest, ReloadRowsRebuildsOnlyThoseRows) {
  rows_->checked = IndexPath{0, 0};
  show();
  std::map<IndexPath, TableViewCell*> before;
  for (const IndexPath& path : table_->indexPathsForVisibleRows()) before[path] = &cell(path);
  rows_->asked.clear();

  rows_->checked = IndexPath{0, 5};
  table_->reloadRows({{0, 0}, {0, 5}}, kit::TableViewRowAnimation::fade);
  window_->layoutIfNeeded();
  // Only the two reloaded rows are asked for, in the order given, and every other visible row
  // keeps the same cell object.
  EXPECT_EQ(rows_->asked, (Paths{{0, 0}, {0, 5}}));
  for (const auto& [path, old] : before) {
    if (path == IndexPath{0, 0} || path == IndexPath{0, 5}) continue;
    EXPECT_EQ(&cell(path), old) << path.row;
  }
  EXPECT_EQ(cell({0, 5}).accessoryType(), kit::TableViewCellAccessory::checkmark);
  EXPECT_EQ(cell({0, 0}).accessoryType(), kit::TableViewCellAccessory::none);
  // The fade is still running right after the reload and has stopped once kReloadFadeDuration has
  // passed.
  EXPECT_TRUE(kit::animationsRunning());  // the two rows cross-dissolve
  advance(TableView::kReloadFadeDuration + 0.05);
  EXPECT_FALSE(kit::animationsRunning());
}

TEST_F(TableViewTest, CheckmarkIsDrawnInTheTintAndMovesWithAReload) {
  rows_->checked = IndexPath{0, 0};
  show();
  auto checkArea = [this](int row) {
    const Rect r = table_->rectForRow({0, row});
    // The checkmark is looked for in the rightmost 40 points of the row, over its full height.
    return Rect::make(r.maxX() - 40, r.minY(), 40, r.height());
  };
  kit::Image image = render(*table_, {375, 667});
  EXPECT_GT(tintPixels(image, checkArea(0)), 10);
  EXPECT_EQ(tintPixels(image, checkArea(3)), 0);

  rows_->checked = IndexPath{0, 3};
  table_->reloadRows({{0, 0}, {0, 3}}, kit::TableViewRowAnimation::fade);
  window_->layoutIfNeeded();
  advance(TableView::kReloadFadeDuration / 2);
  image = render(*table_, {375, 667});
  // Halfway through the fade, row 3's checkmark passes the 0.4 share but not the full tint, so it
  // is only partly drawn.
  EXPECT_GT(tintPixels(image, checkArea(3), 0.4), 0);  // fading in
  EXPECT_EQ(tintPixels(image, checkArea(3)), 0);
  advance(TableView::kReloadFadeDuration);
  image = render(*table_, {375, 667});
  EXPECT_EQ(tintPixels(image, checkArea(0)), 0);
  EXPECT_GT(tintPixels(image, checkArea(3)), 10);
}

TEST_F(TableViewTest, ReloadDataWithFewerRowsKeepsTheOffsetInRange) {
  rows_->counts = {100};
  show();
  table_->setContentOffset({0, 3000});
  window_->layoutIfNeeded();
  rows_->counts = {20};
  // 100 rows moved to offset 3000, then reloaded with 20 rows: content is 880, so the offset is
  // pulled back to the new maximum, 880 − 667 = 213, and the last row is in sight.
  table_->reloadData();
  window_->layoutIfNeeded();
  EXPECT_EQ(table_->contentOffset().y, 20 * 44 - 667);
  EXPECT_NE(table_->cellForRow({0, 19}), nullptr);
}

// Rows go where the insets leave them in sight (a bar over the top, the home indicator at
// the bottom), and only as far as the offset's range allows.
TEST_F(TableViewTest, ScrollToRowShowsTheRowInsideTheInsets) {
  struct Case {
    const char* name;
    double startOffset;
    IndexPath row;
    double offset;
  };
  // 20 rows of 44 points in 667: content 880, insets 64 on top and 34 below.
  const Case cases[] = {
      {"already in sight", -64, {0, 3}, -64},
      {"below, lands above the bottom inset", -64, {0, 15}, 16 * 44 + 34 - 667},
      {"above, lands under the top inset", 247, {0, 2}, 2 * 44 - 64},
      {"the first row, back to the top", 247, {0, 0}, -64},
      {"the last row, at the end", -64, {0, 19}, 880 + 34 - 667},
  };
  show();
  table_->setContentInset({64, 0, 34, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case sets its own starting offset and scrolls without animation, so the result can be
    // read at once.
    table_->setContentOffset({0, c.startOffset});
    table_->scrollToRow(c.row, false);
    EXPECT_DOUBLE_EQ(table_->contentOffset().y, c.offset);
  }
}

// --- touches and selection

TEST_F(TableViewTest, PressHighlightsTapSelectsAndAnimatedDeselectFades) {
  show();
  const IndexPath row{0, 2};
  auto greyAt = [this](double y) {
    // Reads the red channel at x 4 on the row's midline. At offset 0, content y equals image y:
    // 255 is plain white, and about 209 is the highlight grey.
    return pixels::red(render(*table_, {375, 667}).pixel(4, static_cast<int>(y)));
  };
  const double y = table_->rectForRow(row).midY();
  EXPECT_EQ(greyAt(y), 255);

  down(centerOf(row));
  EXPECT_TRUE(cell(row).isHighlighted());
  EXPECT_NEAR(greyAt(y), 209, 2);
  advance(0.05);
  up(centerOf(row));
  EXPECT_EQ(rows_->selected, (Paths{row}));
  EXPECT_EQ(table_->indexPathForSelectedRow(), row);
  EXPECT_TRUE(cell(row).isSelected());
  EXPECT_NEAR(greyAt(y), 209, 2);

  table_->deselectRow(row, true);
  // Deselecting clears the selected row at once, while the cell's grey fades from about 209 back
  // to 255 over kDeselectDuration.
  EXPECT_FALSE(table_->indexPathForSelectedRow());
  advance(TableViewCell::kDeselectDuration / 2);
  const int middle = greyAt(y);
  EXPECT_GT(middle, 215);
  EXPECT_LT(middle, 250);
  advance(TableViewCell::kDeselectDuration);
  EXPECT_EQ(greyAt(y), 255);
}

TEST_F(TableViewTest, DragScrollsWithoutSelecting) {
  rows_->counts = {100};
  show();
  const kit::Point start = centerOf({0, 8});
  down(start);
  EXPECT_TRUE(cell({0, 8}).isHighlighted());
  // Ten 20-point steps, 0.02 s apart, pull the finger 200 points upward. This starts a scroll,
  // which takes the touch from the highlighted cell.
  for (int step = 1; step <= 10; ++step) {
    advance(0.02);
    move({start.x, start.y - 20 * step});
  }
  EXPECT_FALSE(cell({0, 8}).isHighlighted());  // the scroll took the touch away
  // The finger rests before it lifts, and it lifts away from row 8; the offset stays positive and
  // nothing is selected.
  advance(0.5);
  up({180, 100});
  EXPECT_TRUE(rows_->selected.empty());
  EXPECT_GT(table_->contentOffset().y, 0);
}

TEST_F(TableViewTest, RowsThatTakeNoTouchesAndSlidOffFingersSelectNothing) {
  rows_->untouchable = {{0, 0}};
  show();
  tap(centerOf({0, 0}));
  EXPECT_TRUE(rows_->selected.empty());

  // A finger that slides to the next row (less than a scroll's worth) and lifts there.
  const kit::Point start = centerOf({0, 3});
  down(start);
  advance(0.05);
  // A 9-point slide stays under a scroll's worth of movement. Lifting 30 points below the centre
  // is past the row's half-height of 22, so the finger ends outside the row and nothing is
  // selected.
  move({start.x + 9, start.y + 9});
  EXPECT_TRUE(rows_->selected.empty());
  up({start.x + 9, start.y + 30});
  EXPECT_TRUE(rows_->selected.empty());
}

TEST_F(TableViewTest, SwitchInACellTakesSidewaysDrags) {
  rows_->counts = {30};
  show();
  auto toggle = kit::make<kit::Switch>();
  cell({0, 1}).setAccessoryView(toggle);
  window_->layoutIfNeeded();
  // The switch is placed as an accessory after show(), so layout runs again before its point (10,
  // 15) is converted to window coordinates.
  const kit::Point knob = toggle->convertToWindow({10, 15});
  // A drag of 30 points to the right and 3 down goes to the switch and turns it on. The table
  // neither scrolls nor selects.
  drag(knob, {knob.x + 30, knob.y + 3}, 0.2);
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(table_->contentOffset().y, 0);
  EXPECT_TRUE(rows_->selected.empty());
}

// A grouped settings page for review by eye, written next to the test program.
TEST_F(TableViewTest, GalleryGroupedSettingsPage) {
  class Settings : public kit::TableViewDataSource {
   public:
    int numberOfSections(TableView&) override { return 3; }
    // Three sections: three choice rows, then two value rows, then two toggle rows. The arrays are
    // indexed directly by section or row.
    int numberOfRows(TableView&, int section) override { return section == 0 ? 3 : 2; }
    std::optional<std::string> titleForHeader(TableView&, int section) override {
      return std::array{"Call ends", "Caller", "Sound"}[section];
    }
    std::optional<std::string> titleForFooter(TableView&, int section) override {
      if (section == 0) return "The wallpaper chosen below stays on the screen after the call.";
      if (section == 2) {
        return "Vibration follows the ringtone's rhythm. The speaker plays the voice message "
               "out loud once the call is answered.";
      }
      return std::nullopt;
    }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override {
      using kit::TableViewCellAccessory;
      if (path.section == 0) {
        auto cell = table.dequeueReusableCell("Choice");
        cell->textLabel().setText(
            std::array{"Show wallpaper", "Back to beginning", "Close the app"}[path.row]);
        cell->setAccessoryType(path.row == 0 ? TableViewCellAccessory::checkmark
                                             : TableViewCellAccessory::none);
        return cell;
      }
      if (path.section == 1) {
        auto cell = table.dequeueReusableCell("Value");
        cell->textLabel().setText(path.row == 0 ? "Name" : "Label");
        cell->detailTextLabel().setText(path.row == 0 ? "Mom" : "mobile");
        cell->setAccessoryType(TableViewCellAccessory::disclosureIndicator);
        return cell;
      }
      auto cell = table.dequeueReusableCell("Toggle");
      cell->textLabel().setText(path.row == 0 ? "Vibrate" : "Speaker");
      // Every request builds a new switch. A selection style of none keeps toggle rows from
      // greying on touch.
      auto toggle = kit::make<kit::Switch>();
      toggle->setOn(path.row == 0);
      cell->setAccessoryView(toggle);
      cell->setSelectionStyle(kit::TableViewCellSelectionStyle::none);
      return cell;
    }
  };
  auto source = std::make_shared<Settings>();
  table_ = kit::make<TableView>(TableViewStyle::grouped);
  table_->setBackgroundColor(kit::Color::pageGray());
  table_->setTintColor(kit::Color::hex(0x22C972));
  table_->setContentInset({20, 0, 0, 0});
  // A 20-point top inset with a matching offset of −20 starts the page just below the inset.
  table_->setContentOffset({0, -20});
  table_->registerCell("Choice", [] { return kit::make<TableViewCell>(); });
  table_->registerCell("Value",
                       [] { return kit::make<TableViewCell>(kit::TableViewCellStyle::value1); });
  table_->registerCell("Toggle", [] { return kit::make<TableViewCell>(); });
  window_->setContentView(table_);
  table_->setDataSource(source);
  // The window is drawn at scale 2 and saved in a gallery folder beside the test executable, found
  // through /proc/self/exe. writePng is expected to return nullopt.
  kit::Image page = window_->snapshot(2);
  const auto folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "gallery";
  std::filesystem::create_directories(folder);
  EXPECT_EQ(page.writePng(folder / "lists-grouped-table.png"), std::nullopt);
  // All seven rows (3 + 2 + 2) fit on the page.
  EXPECT_EQ(table_->indexPathsForVisibleRows().size(), 7u);
}

}  // namespace
