/*
 * Drives the grid in three stages. reloadData() drops cells and selection, and prepareLayout()
 * asks the data source for counts and the delegate for sizes, then hands them to the FlowLayout,
 * which sets the content size. On each layout pass, layoutSubviews() prepares again when the width
 * has changed, and updateVisibleCells() recycles off-screen cells and asks the data source for
 * cells of newly visible items. A completed tap reaches the delegate through didTapItem().
 */
#include "kit/ui/CollectionView.h"

#include <algorithm>

#include "kit/foundation/Console.h"
#include "kit/ui/Animation.h"

namespace kit {

// --- default behaviours of the interfaces

int CollectionViewDataSource::numberOfSections(CollectionView&) {
  return 1;
}

Size CollectionViewDelegate::sizeForItem(CollectionView& collectionView, const IndexPath&) {
  return collectionView.layout().itemSize();
}

void CollectionViewDelegate::didSelectItem(CollectionView&, const IndexPath&) {}

// --- set-up

CollectionView::CollectionView() = default;

CollectionView::CollectionView(const Rect& frame) : CellScrollView(frame) {}

CollectionView::~CollectionView() = default;

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  reloadData();
}

// --- cells

std::shared_ptr<CollectionViewCell> CollectionView::makePlainCell(
    const std::string& identifier) const {
  return make<CollectionViewCell>(identifier);
}

CollectionViewCell* CollectionView::cellForItem(const IndexPath& indexPath) const {
  return visibleCell(indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  return indexPathOfVisibleCell(cell);
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
  return visibleIndexPaths();
}

int CollectionView::numberOfItems(int section) const {
  // Counts come from the last prepareLayout(), so an out-of-range section, or any section before a
  // reload, reports 0 instead of indexing counts_.
  if (section < 0 || section >= numberOfSections()) return 0;
  return counts_[static_cast<std::size_t>(section)];
}

// --- content and layout

void CollectionView::reloadData() {
  // The press ends while its cell is still visible, so that cell loses its highlight; the
  // selection is only forgotten because every cell is about to be recycled.
  clearPress();
  forgetSelection();
  recycleAllCells();
  prepareLayout();
  setNeedsLayout();
}

void CollectionView::prepareLayout() {
  counts_.clear();
  std::vector<std::vector<Size>> sizes;
  if (auto source = dataSource()) {
    auto del = delegate();
    // Negative counts are clamped to 0, as are negative sizes below: a size of {-5, 40} becomes
    // {0, 40}.
    const int sections = std::max(0, source->numberOfSections(*this));
    for (int section = 0; section < sections; ++section) {
      const int items = std::max(0, source->numberOfItems(*this, section));
      counts_.push_back(items);
      std::vector<Size>& line = sizes.emplace_back();
      for (int item = 0; item < items; ++item) {
        const Size size = del ? del->sizeForItem(*this, {section, item}) : layout_.itemSize();
        line.push_back({std::max(0.0, size.width), std::max(0.0, size.height)});
      }
    }
  }
  // The width is recorded so layoutSubviews() can tell when sizes must be asked again; with no
  // data source the layout gets no sections.
  preparedWidth_ = bounds().width();
  layout_.prepare(preparedWidth_, sizes);
  setContentSize(layout_.contentSize());
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Item sizes often follow the width (the screen's): ask again when it changes.
  if (bounds().width() != preparedWidth_) {
    // Every cell goes first because its frame and visibility came from the old layout;
    // preparedWidth_ starts at -1, so the first pass always prepares.
    recycleAllCells();
    prepareLayout();
  }
  updateVisibleCells();
}

void CollectionView::updateVisibleCells() {
  // recycleCellsOutside() binary-searches this list, so the layout must return it sorted.
  const std::vector<IndexPath> wanted = layout_.indexPathsInRect(bounds());
  recycleCellsOutside(wanted);
  auto source = dataSource();
  auto& visible = visibleCells();
  for (const IndexPath& path : wanted) {
    auto found = visible.find(path);
    if (found == visible.end()) {
      std::shared_ptr<CollectionViewCell> cell =
          source ? source->cellForItem(*this, path) : nullptr;
      if (!cell) {
        console::log("CollectionView: the data source gave no cell for item " +
                     std::to_string(path.row) + " of section " + std::to_string(path.section));
        cell = make<CollectionViewCell>();
      }
      // A selected item that scrolls back in shows as selected, whatever state the supplied cell
      // had.
      cell->setSelected(selectedIndexPath() == path);
      addSubview(cell);
      found = visible.emplace(path, std::move(cell)).first;
    }
    CollectionViewCell& cell = *found->second;
    // Frames are set without animation, so a reused cell jumps to its new place instead of sliding
    // from where it was.
    performWithoutAnimation([&] { cell.setFrame(layout_.frameForItem(path)); });
  }
}

void CollectionView::didTapItem(const IndexPath& indexPath) {
  // The item is already selected by CellScrollView; nothing happens when the delegate is gone.
  if (auto del = delegate()) del->didSelectItem(*this, indexPath);
}

}  // namespace kit
