// The reuse pool and the press and select tracking the table and collection views share,
// on the smallest list that stands on them: one column of 100-point items.
#include "kit/ui/CellScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::IndexPath;

// A cell that records what the scroll view does to it: how often it is reused, its highlight, and
// its selection along with whether that selection faded.
class Item : public kit::View {
 public:
  explicit Item(std::string identifier = "") : identifier_(std::move(identifier)) {}
  std::string className() const override { return "Item"; }

  const std::string& reuseIdentifier() const { return identifier_; }
  void setReuseIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
  void prepareForReuse() { ++reuses; }
  void setHighlighted(bool on) { highlighted = on; }
  // The table cell's form: the selection may fade.
  void setSelected(bool on, bool fades) {
    selected = on;
    animated = fades;
  }

  int reuses = 0;
  bool highlighted = false;
  bool selected = false;
  bool animated = false;

 private:
  std::string identifier_;
};

class Column : public kit::CellScrollView<Item> {
 public:
  static constexpr double kItemHeight = 100;

  std::string className() const override { return "Column"; }
  using CellScrollView::deselectItem;
  using CellScrollView::selectItem;
  // Returns null for a row that has no cell on screen.
  Item* cell(int row) const { return visibleCell({0, row}); }

  /// False: items get cells made on the spot, without a reuse identifier.
  bool dequeues = true;
  int count = 20;
  std::vector<int> tapped;
  std::vector<bool> selectedWhenTold;
  std::function<void()> onTap;

  // Lays out the rows that meet the visible bounds. Cells outside them are recycled before any new
  // cell is taken, so the dequeue below can hand back the cells just pooled. For bounds from 1000
  // to 1667, rows 10 to 16 are wanted; row 9 ends exactly at 1000 and is left out.
  void layoutSubviews() override {
    ScrollView::layoutSubviews();
    setContentSize({bounds().width(), count * kItemHeight});
    std::vector<IndexPath> wanted;
    for (int row = 0; row < count; ++row) {
      const double top = row * kItemHeight;
      if (top + kItemHeight > bounds().minY() && top < bounds().maxY()) wanted.push_back({0, row});
    }
    recycleCellsOutside(wanted);
    for (const IndexPath& path : wanted) {
      // Indexing visibleCells() makes an empty entry for a row that is new on screen, and that
      // entry is filled here.
      auto& shown = visibleCells()[path];
      if (!shown) {
        shown = dequeues ? dequeueReusableCell("Row") : kit::make<Item>();
        addSubview(shown);
      }
      shown->setFrame(kit::Rect::make(0, path.row * kItemHeight, bounds().width(), kItemHeight));
    }
  }

 protected:
  // Marking layout as needed makes the next layoutIfNeeded work out the wanted rows again at the
  // new offset.
  void didScroll() override { setNeedsLayout(); }
  std::shared_ptr<Item> makePlainCell(const std::string& identifier) const override {
    return kit::make<Item>(identifier);
  }
  void didTapItem(const IndexPath& path) override {
    tapped.push_back(path.row);
    // Records whether the cell was already selected at the moment the tap is reported.
    selectedWhenTold.push_back(cell(path.row)->selected);
    if (onTap) onTap();
  }
};

class CellScrollViewTest : public ui_test::WindowFixture {
 protected:
  CellScrollViewTest() {
    column_->registerCell("Row", [this] {
      ++made_;
      return kit::make<Item>();
    });
    window_->setContentView(column_);
    window_->layoutIfNeeded();
  }

  kit::Point centerOf(int row) const {
    // x 187 is about the middle of the column. y is the row's centre, moved by the scroll offset
    // into the view's visible coordinates.
    return {187, row * Column::kItemHeight + 50 - column_->contentOffset().y};
  }
  void scrollTo(double y) {
    column_->setContentOffset({0, y});
    window_->layoutIfNeeded();
  }

  std::shared_ptr<Column> column_ = kit::make<Column>();
  int made_ = 0;
};

TEST_F(CellScrollViewTest, CellsThatLeaveArePooledAndComeBackPreparedForReuse) {
  EXPECT_EQ(made_, 7);  // rows 0 to 6 reach into the 667-point view
  std::vector<Item*> first;
  for (int row = 0; row < 7; ++row) first.push_back(column_->cell(row));

  scrollTo(1000);
  EXPECT_EQ(column_->cell(0), nullptr);
  EXPECT_EQ(made_, 7) << "rows 10 to 16 took the pooled cells";
  for (int row = 10; row < 17; ++row) {
    Item* cell = column_->cell(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(std::find(first.begin(), first.end(), cell), first.end());
    EXPECT_EQ(cell->reuses, 1);
    EXPECT_EQ(cell->reuseIdentifier(), "Row");
  }

  // Cells without a reuse identifier cannot be asked for again: they are let go.
  column_->dequeues = false;
  // Rows 0 to 6 now get cells with no identifier, while the seven "Row" cells from rows 10 to 16
  // go to the pool. Coming back to 1000 makes unidentified cells again, so the two dequeues below
  // take pooled cells without calling the factory.
  scrollTo(0);
  scrollTo(1000);
  column_->dequeueReusableCell("Row");
  column_->dequeueReusableCell("Row");
  EXPECT_EQ(made_, 7) << "only the identified cells are in the pool";
}

TEST_F(CellScrollViewTest, ALiftInsideSelectsOneItemBeforeTheViewIsTold) {
  // Each tap selects its row and then reports it. Selecting row 3 leaves row 1 unselected, so only
  // the last tapped row stays selected.
  tap(centerOf(1));
  tap(centerOf(3));
  EXPECT_EQ(column_->tapped, (std::vector<int>{1, 3}));
  EXPECT_EQ(column_->selectedWhenTold, (std::vector<bool>{true, true}));
  EXPECT_FALSE(column_->cell(1)->selected);
  EXPECT_TRUE(column_->cell(3)->selected);
  EXPECT_FALSE(column_->cell(3)->highlighted);
  EXPECT_FALSE(column_->cell(3)->animated) << "a tap selects at once";

  column_->deselectItem({0, 3}, true);
  EXPECT_FALSE(column_->cell(3)->selected);
  EXPECT_TRUE(column_->cell(3)->animated) << "the cell's own fade is used when it has one";
}

TEST_F(CellScrollViewTest, APressEndsWhenItsCellScrollsAway) {
  down(centerOf(2));
  Item* pressed = column_->cell(2);
  EXPECT_TRUE(pressed->highlighted);
  scrollTo(1000);  // the content moved from code under the finger
  EXPECT_FALSE(pressed->highlighted) << "a pooled cell must not keep the press";
  // After the scroll, row 2's centre lies far above the view (250 - 1000 = -750), so the lift
  // lands on no cell and no tap is reported.
  up(centerOf(2));
  EXPECT_TRUE(column_->tapped.empty());
  for (int row = 10; row < 17; ++row) EXPECT_FALSE(column_->cell(row)->selected) << row;
}

TEST_F(CellScrollViewTest, ATapThatClosesTheListLeavesNothingBehind) {
  // The tap handler drops the last outside reference to the column. The weak pointer expiring
  // after tap() shows that the column does not keep itself alive past the handler.
  column_->onTap = [this] {
    window_->setContentView(kit::make<kit::View>());
    column_.reset();
  };
  std::weak_ptr<Column> weak = column_;
  tap(centerOf(0));
  EXPECT_TRUE(weak.expired());
}

}  // namespace
