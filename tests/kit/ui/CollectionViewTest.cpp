/*
 * Tests FlowLayout on its own, and CollectionView in a window driven by a recording data source
 * and delegate. FlowLayout is prepared with a width and per-section item sizes, then asked for
 * frames, the content size and the items in a rect. The view tests register a "Tile" factory that
 * counts the cells it makes, attach Tiles as both data source and delegate, and lay out the
 * window. Taps, drags and scrolling then check selection, reuse and reload.
 */
#include "kit/ui/CollectionView.h"

#include <gtest/gtest.h>

#include <set>

#include "kit/ui/FlowLayout.h"
#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::IndexPath;
using kit::Rect;
using kit::Size;
using Paths = std::vector<IndexPath>;

/// The home screen's five tiles for a screen `width` points wide.
std::vector<Size> homeTiles(double width) {
  // Full tiles span the width less the two 10-point section insets. Half tiles split that width
  // less half of a 5-point gap, so 375 gives 355 and 175.
  const double full = width - 20;
  const double half = full / 2 - 2.5;
  return {{full, 176}, {half, 120}, {half, 120}, {full, 120}, {full, 120}};
}

TEST(FlowLayoutTest, HomeTilesFillTheirLines) {
  struct Case {
    double width;
    double interitemSpacing;
    std::vector<Rect> frames;
  };
  // Lines start at y 10, 10 + 176 + 10 = 196, 326 and 456, and the content ends at 456 + 120 + 10
  // = 586. The pair sits at x 10 and 10 + 175 + 5 = 190.
  const Case cases[] = {
      {375,
       5,
       {Rect::make(10, 10, 355, 176), Rect::make(10, 196, 175, 120), Rect::make(190, 196, 175, 120),
        Rect::make(10, 326, 355, 120), Rect::make(10, 456, 355, 120)}},
      // Less spacing asked for: the pair still spreads to the full width.
      {375,
       0,
       {Rect::make(10, 10, 355, 176), Rect::make(10, 196, 175, 120), Rect::make(190, 196, 175, 120),
        Rect::make(10, 326, 355, 120), Rect::make(10, 456, 355, 120)}},
      {390,
       5,
       {Rect::make(10, 10, 370, 176), Rect::make(10, 196, 182.5, 120),
        Rect::make(197.5, 196, 182.5, 120), Rect::make(10, 326, 370, 120),
        Rect::make(10, 456, 370, 120)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " wide, spacing " << c.interitemSpacing);
    kit::FlowLayout layout;
    layout.setSectionInset({10, 10, 10, 10});
    layout.setMinimumLineSpacing(10);
    layout.setMinimumInteritemSpacing(c.interitemSpacing);
    layout.prepare(c.width, {homeTiles(c.width)});
    for (int item = 0; item < 5; ++item) {
      EXPECT_EQ(layout.frameForItem(IndexPath::forItem(item, 0)), c.frames[item]) << item;
    }
    EXPECT_EQ(layout.contentSize(), (Size{c.width, 586}));
  }
}

TEST(FlowLayoutTest, ItemsWrapCentreAloneAndCentreInTheirLine) {
  kit::FlowLayout layout;
  layout.setMinimumInteritemSpacing(10);
  layout.setMinimumLineSpacing(4);
  layout.setSectionInset({0, 0, 0, 0});
  // Two fit on the first line (the taller sets its height); the third wraps alone.
  layout.prepare(100, {{{40, 20}, {40, 30}, {40, 20}}, {{150, 10}}});
  // The first line is 30 tall, so the 20-point item is centred at y 5. The pair spreads to both
  // edges, which puts the second item at 100 - 40 = 60. The wrapped item starts at 30 + 4 = 34 and
  // is centred at x 30.
  EXPECT_EQ(layout.frameForItem({0, 0}), Rect::make(0, 5, 40, 20));
  EXPECT_EQ(layout.frameForItem({0, 1}), Rect::make(60, 0, 40, 30));
  EXPECT_EQ(layout.frameForItem({0, 2}), Rect::make(30, 34, 40, 20));
  // A second section starts below the first; an item wider than the view is cut to it.
  EXPECT_EQ(layout.frameForItem({1, 0}), Rect::make(0, 54, 100, 10));
  // A section that does not exist gives an empty rect.
  EXPECT_EQ(layout.frameForItem({2, 0}), Rect{});
  // The rect from y 30 to 40 meets only item 2, which spans 34 to 54; item 1 ends at 30, where the
  // rect begins.
  EXPECT_EQ(layout.indexPathsInRect(Rect::make(0, 30, 100, 10)), (Paths{{0, 2}}));
}

// A grid of square tiles with a record of what the view asked and told.
class Tiles : public kit::CollectionViewDataSource, public kit::CollectionViewDelegate {
 public:
  int count = 5;
  Paths asked;
  Paths selected;

  int numberOfItems(kit::CollectionView&, int) override { return count; }
  std::shared_ptr<kit::CollectionViewCell> cellForItem(kit::CollectionView& view,
                                                       const IndexPath& path) override {
    asked.push_back(path);
    auto cell = view.dequeueReusableCell("Tile");
    cell->setTag(path.item());
    return cell;
  }
  Size sizeForItem(kit::CollectionView& view, const IndexPath& path) override {
    // Five items take the home tiles at the view's width; any other count uses 175 by 120, which
    // fits two to a line.
    return count == 5 ? homeTiles(view.bounds().width())[static_cast<std::size_t>(path.item())]
                      : Size{175, 120};
  }
  void didSelectItem(kit::CollectionView&, const IndexPath& path) override {
    selected.push_back(path);
  }
};

class CollectionViewTest : public ui_test::WindowFixture {
 protected:
  // Layout settings and the cell factory are set before the view joins the window and gets its
  // data source. The window is laid out last, so cells exist once this returns.
  void show(int count) {
    tiles_->count = count;
    view_->layout().setSectionInset({10, 10, 10, 10});
    view_->layout().setMinimumLineSpacing(10);
    view_->layout().setMinimumInteritemSpacing(5);
    view_->registerCell("Tile", [this] {
      ++made_;
      return kit::make<kit::CollectionViewCell>();
    });
    window_->setContentView(view_);
    view_->setDataSource(tiles_);
    view_->setDelegate(tiles_);
    window_->layoutIfNeeded();
  }

  kit::Point centerOf(IndexPath path) {
    const Rect frame = view_->frameForItem(path);
    // Converts the item's centre from content coordinates to visible ones by taking off the scroll
    // offset.
    return {frame.midX(), frame.midY() - view_->contentOffset().y};
  }

  std::shared_ptr<kit::CollectionView> view_ = kit::make<kit::CollectionView>();
  std::shared_ptr<Tiles> tiles_ = std::make_shared<Tiles>();
  int made_ = 0;
};

TEST_F(CollectionViewTest, HomeTilesGetCellsAtTheirFrames) {
  show(5);
  for (int item = 0; item < 5; ++item) {
    kit::CollectionViewCell* cell = view_->cellForItem(IndexPath::forItem(item, 0));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tag(), item);
    EXPECT_EQ(cell->frame(), view_->frameForItem({0, item}));
    EXPECT_EQ(cell->contentView().frame(), Rect({0, 0}, cell->frame().size));
    EXPECT_EQ(view_->indexPathForCell(*cell), IndexPath::forItem(item, 0));
  }
  EXPECT_EQ(view_->frameForItem({0, 2}), Rect::make(190, 196, 175, 120));
  // A cell the view never made has no index path.
  EXPECT_EQ(view_->indexPathForCell(kit::CollectionViewCell()), std::nullopt);
}

TEST_F(CollectionViewTest, TapSelectsAnItemButADragScrolls) {
  show(40);
  tap(centerOf({0, 3}));
  EXPECT_EQ(tiles_->selected, (Paths{{0, 3}}));
  EXPECT_EQ(view_->indexPathForSelectedItem(), (IndexPath{0, 3}));
  EXPECT_TRUE(view_->cellForItem({0, 3})->isSelected());

  // Item 4's centre is at y 330. The drag scrolls the content instead of selecting, so the
  // selection count stays at one.
  drag(centerOf({0, 4}), {100, 100}, 0.3);
  EXPECT_EQ(tiles_->selected.size(), 1u);
  EXPECT_GT(view_->contentOffset().y, 0);
}

TEST_F(CollectionViewTest, CellsAreReusedWhenScrolledAndReloadAsksAgain) {
  show(40);  // 20 lines of two 120-point tiles
  const int shown = made_;
  // Lines start at y 10 + 130k. The sixth starts at 660, inside the 667-point view, and the
  // seventh at 790 does not.
  EXPECT_EQ(shown, 12);  // six lines reach into the 667-point view
  std::set<kit::CollectionViewCell*> first;
  for (const IndexPath& path : view_->indexPathsForVisibleItems()) {
    first.insert(view_->cellForItem(path));
  }
  view_->setContentOffset({0, 1300});
  window_->layoutIfNeeded();
  EXPECT_EQ(view_->cellForItem({0, 0}), nullptr);
  for (const IndexPath& path : view_->indexPathsForVisibleItems()) {
    EXPECT_TRUE(first.contains(view_->cellForItem(path)));
    EXPECT_EQ(view_->cellForItem(path)->tag(), path.item());
  }
  EXPECT_EQ(made_, shown);

  tiles_->asked.clear();
  tiles_->count = 4;
  // Four tiles make two lines, or 10 + 120 + 10 + 120 + 10 = 270 points of content, which is
  // shorter than the view, so every item is asked for again.
  view_->reloadData();
  window_->layoutIfNeeded();
  EXPECT_EQ(view_->numberOfItems(0), 4);
  EXPECT_EQ(tiles_->asked.size(), 4u);  // the offset came back to the shorter content
  EXPECT_EQ(view_->contentOffset().y, 0);
}

}  // namespace
