#pragma once
// A scrolling grid of items laid out by a FlowLayout. As in the table view, the items come
// from a data source and report to a delegate (both held weakly), only the visible items
// have cells, and cells that scroll out are kept by reuse identifier for
// dequeueReusableCell() (CellScrollView). A tap on an item (touch up without a scroll)
// selects it and tells the delegate; gesture recognizers on a cell see the touch first
// and may take it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/CellScrollView.h"
#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/FlowLayout.h"
#include "kit/ui/IndexPath.h"

namespace kit {

class CollectionView;

/// What a collection view shows. numberOfItems and cellForItem are required.
class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSections(CollectionView& collectionView);
  virtual int numberOfItems(CollectionView& collectionView, int section) = 0;
  /// The cell for an item, usually from collectionView.dequeueReusableCell().
  virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& collectionView,
                                                          const IndexPath& indexPath) = 0;
};

/// Sizes and taps.
class CollectionViewDelegate {
 public:
  virtual ~CollectionViewDelegate() = default;
  /// The item's size; the layout's itemSize by default.
  virtual Size sizeForItem(CollectionView& collectionView, const IndexPath& indexPath);
  /// The user tapped the item.
  virtual void didSelectItem(CollectionView& collectionView, const IndexPath& indexPath);
};

class CollectionView : public CellScrollView<CollectionViewCell> {
 public:
  CollectionView();
  explicit CollectionView(const Rect& frame);
  ~CollectionView() override;
  std::string className() const override { return "CollectionView"; }

  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
  /// The layout; change its spacing and insets, then reloadData().
  FlowLayout& layout() { return layout_; }

  /// Asks the data source and the delegate for everything again.
  void reloadData();
  int numberOfSections() const { return static_cast<int>(counts_.size()); }
  int numberOfItems(int section) const;

  /// The item's frame in content coordinates.
  Rect frameForItem(const IndexPath& indexPath) const { return layout_.frameForItem(indexPath); }
  /// The cell showing the item, when it is visible.
  CollectionViewCell* cellForItem(const IndexPath& indexPath) const;
  /// Where a visible cell is.
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
  std::vector<IndexPath> indexPathsForVisibleItems() const;
  std::optional<IndexPath> indexPathForSelectedItem() const { return selectedIndexPath(); }
  void deselectItem(const IndexPath& indexPath) { CellScrollView::deselectItem(indexPath, false); }

  void layoutSubviews() override;

 protected:
  void didScroll() override { setNeedsLayout(); }
  std::shared_ptr<CollectionViewCell> makePlainCell(const std::string& identifier) const override;
  /// Tells the delegate (didSelectItem).
  void didTapItem(const IndexPath& indexPath) override;

 private:
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
  void prepareLayout();
  void updateVisibleCells();

  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  FlowLayout layout_;
  std::vector<int> counts_;
  double preparedWidth_ = -1;
};

}  // namespace kit
