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

CollectionView::CollectionView(const Rect& frame) : ScrollView(frame) {}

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

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
  factories_[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(
    const std::string& identifier) {
  if (auto found = pool_.find(identifier); found != pool_.end() && !found->second.empty()) {
    std::shared_ptr<CollectionViewCell> cell = std::move(found->second.back());
    found->second.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(identifier);
  if (factory == factories_.end()) {
    console::log("CollectionView: no cell registered as \"" + identifier +
                 "\"; using a plain cell");
    factory =
        factories_
            .emplace(identifier, [identifier] { return make<CollectionViewCell>(identifier); })
            .first;
  }
  std::shared_ptr<CollectionViewCell> cell = factory->second ? factory->second() : nullptr;
  if (!cell) cell = make<CollectionViewCell>(identifier);
  if (cell->reuseIdentifier().empty()) cell->setReuseIdentifier(identifier);
  return cell;
}

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell) {
  cell->removeFromSuperview();
  if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

CollectionViewCell* CollectionView::cellForItem(const IndexPath& indexPath) const {
  auto found = visible_.find(indexPath);
  return found == visible_.end() ? nullptr : found->second.get();
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
  for (const auto& [indexPath, shown] : visible_) {
    if (shown.get() == &cell) return indexPath;
  }
  return std::nullopt;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
  std::vector<IndexPath> paths;
  for (const auto& [indexPath, cell] : visible_) paths.push_back(indexPath);
  return paths;
}

int CollectionView::numberOfItems(int section) const {
  if (section < 0 || section >= numberOfSections()) return 0;
  return counts_[static_cast<std::size_t>(section)];
}

// --- content and layout

void CollectionView::reloadData() {
  clearPress();
  selected_.reset();
  for (auto& [indexPath, cell] : visible_) recycle(cell);
  visible_.clear();
  prepareLayout();
  setNeedsLayout();
}

void CollectionView::prepareLayout() {
  counts_.clear();
  std::vector<std::vector<Size>> sizes;
  if (auto source = dataSource()) {
    auto del = delegate();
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
  preparedWidth_ = bounds().width();
  layout_.prepare(preparedWidth_, sizes);
  setContentSize(layout_.contentSize());
}

void CollectionView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // Item sizes often follow the width (the screen's): ask again when it changes.
  if (bounds().width() != preparedWidth_) {
    for (auto& [indexPath, cell] : visible_) recycle(cell);
    visible_.clear();
    prepareLayout();
  }
  updateVisibleCells();
}

void CollectionView::updateVisibleCells() {
  const std::vector<IndexPath> wanted = layout_.indexPathsInRect(bounds());
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
      ++it;
      continue;
    }
    if (pressed_ == it->first) clearPress();
    recycle(it->second);
    it = visible_.erase(it);
  }
  auto source = dataSource();
  for (const IndexPath& path : wanted) {
    auto found = visible_.find(path);
    if (found == visible_.end()) {
      std::shared_ptr<CollectionViewCell> cell =
          source ? source->cellForItem(*this, path) : nullptr;
      if (!cell) {
        console::log("CollectionView: the data source gave no cell for item " +
                     std::to_string(path.row) + " of section " + std::to_string(path.section));
        cell = make<CollectionViewCell>();
      }
      cell->setSelected(selected_ == path);
      addSubview(cell);
      found = visible_.emplace(path, std::move(cell)).first;
    }
    CollectionViewCell& cell = *found->second;
    performWithoutAnimation([&] { cell.setFrame(layout_.frameForItem(path)); });
  }
}

void CollectionView::deselectItem(const IndexPath& indexPath) {
  if (selected_ == indexPath) selected_.reset();
  if (CollectionViewCell* cell = cellForItem(indexPath)) cell->setSelected(false);
}

// --- touches

std::optional<IndexPath> CollectionView::touchedItem(const Touch& touch) const {
  for (View* view = touch.view; view && view != this; view = view->superview()) {
    if (view->superview() != this) continue;
    if (const auto* cell = dynamic_cast<const CollectionViewCell*>(view)) {
      return indexPathForCell(*cell);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

void CollectionView::clearPress() {
  if (!pressed_) return;
  if (CollectionViewCell* cell = cellForItem(*pressed_)) cell->setHighlighted(false);
  pressed_.reset();
}

void CollectionView::touchesBegan(const Touch& touch) {
  clearPress();
  if (isScrolling()) return;
  pressed_ = touchedItem(touch);
  if (pressed_) {
    if (CollectionViewCell* cell = cellForItem(*pressed_)) cell->setHighlighted(true);
  }
}

void CollectionView::touchesMoved(const Touch& touch) {
  if (!pressed_) return;
  CollectionViewCell* cell = cellForItem(*pressed_);
  if (!cell || !cell->bounds().contains(touch.locationIn(*cell))) clearPress();
}

void CollectionView::touchesEnded(const Touch& touch) {
  if (!pressed_) return;
  const IndexPath path = *pressed_;
  CollectionViewCell* cell = cellForItem(path);
  const bool inside = cell && cell->bounds().contains(touch.locationIn(*cell));
  clearPress();
  if (!inside) return;
  if (selected_ && *selected_ != path) deselectItem(*selected_);
  selected_ = path;
  cell->setSelected(true);
  auto protector = weak_from_this().lock();  // the delegate may release the view
  if (auto del = delegate()) del->didSelectItem(*this, path);
}

void CollectionView::touchesCancelled(const Touch& touch) {
  (void)touch;
  clearPress();
}

}  // namespace kit
