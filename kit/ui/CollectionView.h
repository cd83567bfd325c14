#pragma once
// A scrolling grid of items laid out by a FlowLayout. As in the table view, the items come
// from a data source and report to a delegate (both held weakly), only the visible items
// have cells, and cells that scroll out are kept by reuse identifier for
// dequeueReusableCell(). A tap on an item (touch up without a scroll) selects it and tells
// the delegate; gesture recognizers on a cell see the touch first and may take it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/FlowLayout.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"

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

class CollectionView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;

  CollectionView();
  explicit CollectionView(const Rect& frame);
  ~CollectionView() override;
  std::string className() const override { return "CollectionView"; }

  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);
  /// The layout; change its spacing and insets, then reloadData().
  FlowLayout& layout() { return layout_; }

  /// Registers how to make cells for `identifier` (replacing an earlier factory).
  void registerCell(const std::string& identifier, CellFactory factory);
  /// A recycled cell for `identifier`, or a new one from its factory; a plain cell (and one
  /// console line) when nothing is registered under that identifier.
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier);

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
  std::optional<IndexPath> indexPathForSelectedItem() const { return selected_; }
  void deselectItem(const IndexPath& indexPath);

  void layoutSubviews() override;
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

 protected:
  void didScroll() override { setNeedsLayout(); }

 private:
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
  void prepareLayout();
  void recycle(const std::shared_ptr<CollectionViewCell>& cell);
  void updateVisibleCells();
  std::optional<IndexPath> touchedItem(const Touch& touch) const;
  void clearPress();

  std::weak_ptr<CollectionViewDataSource> dataSource_;
  std::weak_ptr<CollectionViewDelegate> delegate_;
  FlowLayout layout_;
  std::vector<int> counts_;
  double preparedWidth_ = -1;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> pressed_;
};

}  // namespace kit
