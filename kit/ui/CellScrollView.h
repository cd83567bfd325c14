#pragma once
// What the table view and the collection view share: a scroll view that shows its items
// as reusable cells, and press and select tracking on them.
//
// Only the visible items have cells. A cell that scrolls out goes to a pool by its reuse
// identifier, and dequeueReusableCell() hands it out again after prepareForReuse() (or
// makes one with the factory registered for that identifier). A finger down on a cell
// highlights it until the finger leaves the cell, a scroll starts or the finger lifts; a
// lift inside the cell selects the item (one at a time) and the view on top tells its
// delegate. The view on top decides which items are visible and where their cells go.
//
// `Cell` is a View with reuseIdentifier(), setReuseIdentifier(), prepareForReuse(),
// setHighlighted(bool) and setSelected(bool) (or setSelected(bool, bool animated)).

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Console.h"
#include "kit/ui/IndexPath.h"
#include "kit/ui/ScrollView.h"

namespace kit {

template <class Cell>
class CellScrollView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<Cell>()>;

  /// Registers how to make cells for `identifier` (replacing an earlier factory).
  void registerCell(const std::string& identifier, CellFactory factory) {
    factories_[identifier] = std::move(factory);
  }
  /// A recycled cell for `identifier`, or a new one from its factory; a plain cell (and
  /// one console line) when nothing is registered under that identifier.
  std::shared_ptr<Cell> dequeueReusableCell(const std::string& identifier);

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

 protected:
  using ScrollView::ScrollView;

  // what the view on top decides
  /// The cell made when nothing is registered under `identifier`.
  virtual std::shared_ptr<Cell> makePlainCell(const std::string& identifier) const = 0;
  /// False while taps neither highlight nor select.
  virtual bool allowsPressing() const { return true; }
  /// A tap lifted inside the item's cell; the item is already selected.
  virtual void didTapItem(const IndexPath& indexPath) = 0;

  // visible cells
  Cell* visibleCell(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathOfVisibleCell(const Cell& cell) const;
  std::vector<IndexPath> visibleIndexPaths() const;
  std::map<IndexPath, std::shared_ptr<Cell>>& visibleCells() { return visible_; }
  const std::map<IndexPath, std::shared_ptr<Cell>>& visibleCells() const { return visible_; }
  /// Takes the cell out of the view and keeps it for dequeueReusableCell().
  void recycle(const std::shared_ptr<Cell>& cell);
  void recycleAllCells();
  /// Recycles the cells of the items not in `wanted` (sorted); a press on one ends.
  void recycleCellsOutside(const std::vector<IndexPath>& wanted);
  /// Removes the item's cell from the visible ones (not from the view) and ends a press
  /// on the item; nothing when the item shows no cell.
  std::shared_ptr<Cell> takeVisibleCell(const IndexPath& indexPath);

  // press and selection
  void clearPress();
  std::optional<IndexPath> selectedIndexPath() const { return selected_; }
  /// Selects the item (deselecting the one before) and shows it on its cell if visible.
  void selectItem(const IndexPath& indexPath, bool animated);
  void deselectItem(const IndexPath& indexPath, bool animated);
  /// Forgets the selection without touching cells (they are about to be replaced).
  void forgetSelection() { selected_.reset(); }

 private:
  /// The visible cell the touch began in (through its content), if any.
  std::optional<IndexPath> touchedItem(const Touch& touch) const;
  static void showSelected(Cell& cell, bool selected, bool animated);

  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<Cell>>> pool_;
  std::map<IndexPath, std::shared_ptr<Cell>> visible_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> pressed_;
};

// --- cells

template <class Cell>
std::shared_ptr<Cell> CellScrollView<Cell>::dequeueReusableCell(const std::string& identifier) {
  if (auto found = pool_.find(identifier); found != pool_.end() && !found->second.empty()) {
    std::shared_ptr<Cell> cell = std::move(found->second.back());
    found->second.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.find(identifier);
  if (factory == factories_.end()) {
    console::log(className() + ": no cell registered as \"" + identifier +
                 "\"; using a plain cell");
    factory =
        factories_.emplace(identifier, [this, identifier] { return makePlainCell(identifier); })
            .first;
  }
  std::shared_ptr<Cell> cell = factory->second ? factory->second() : nullptr;
  if (!cell) cell = makePlainCell(identifier);
  if (cell->reuseIdentifier().empty()) cell->setReuseIdentifier(identifier);
  return cell;
}

template <class Cell>
void CellScrollView<Cell>::recycle(const std::shared_ptr<Cell>& cell) {
  cell->removeFromSuperview();
  // A cell without an identifier cannot be asked for again: it is simply let go.
  if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

template <class Cell>
void CellScrollView<Cell>::recycleAllCells() {
  for (auto& [indexPath, cell] : visible_) recycle(cell);
  visible_.clear();
}

template <class Cell>
void CellScrollView<Cell>::recycleCellsOutside(const std::vector<IndexPath>& wanted) {
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
      ++it;
      continue;
    }
    if (pressed_ == it->first) clearPress();
    recycle(it->second);
    it = visible_.erase(it);
  }
}

template <class Cell>
std::shared_ptr<Cell> CellScrollView<Cell>::takeVisibleCell(const IndexPath& indexPath) {
  auto found = visible_.find(indexPath);
  if (found == visible_.end()) return nullptr;
  std::shared_ptr<Cell> cell = std::move(found->second);
  visible_.erase(found);
  if (pressed_ == indexPath) clearPress();
  return cell;
}

template <class Cell>
Cell* CellScrollView<Cell>::visibleCell(const IndexPath& indexPath) const {
  auto found = visible_.find(indexPath);
  return found == visible_.end() ? nullptr : found->second.get();
}

template <class Cell>
std::optional<IndexPath> CellScrollView<Cell>::indexPathOfVisibleCell(const Cell& cell) const {
  for (const auto& [indexPath, shown] : visible_) {
    if (shown.get() == &cell) return indexPath;
  }
  return std::nullopt;
}

template <class Cell>
std::vector<IndexPath> CellScrollView<Cell>::visibleIndexPaths() const {
  std::vector<IndexPath> paths;
  for (const auto& [indexPath, cell] : visible_) paths.push_back(indexPath);
  return paths;
}

// --- selection

template <class Cell>
void CellScrollView<Cell>::showSelected(Cell& cell, bool selected, bool animated) {
  if constexpr (requires { cell.setSelected(selected, animated); }) {
    cell.setSelected(selected, animated);
  } else {
    cell.setSelected(selected);
  }
}

template <class Cell>
void CellScrollView<Cell>::selectItem(const IndexPath& indexPath, bool animated) {
  if (selected_ && *selected_ != indexPath) deselectItem(*selected_, false);
  selected_ = indexPath;
  if (Cell* cell = visibleCell(indexPath)) showSelected(*cell, true, animated);
}

template <class Cell>
void CellScrollView<Cell>::deselectItem(const IndexPath& indexPath, bool animated) {
  if (selected_ == indexPath) selected_.reset();
  if (Cell* cell = visibleCell(indexPath)) showSelected(*cell, false, animated);
}

// --- touches

template <class Cell>
std::optional<IndexPath> CellScrollView<Cell>::touchedItem(const Touch& touch) const {
  for (View* view = touch.view; view && view != this; view = view->superview()) {
    if (view->superview() != this) continue;
    if (const auto* cell = dynamic_cast<const Cell*>(view)) return indexPathOfVisibleCell(*cell);
    return std::nullopt;
  }
  return std::nullopt;
}

template <class Cell>
void CellScrollView<Cell>::clearPress() {
  if (!pressed_) return;
  if (Cell* cell = visibleCell(*pressed_)) cell->setHighlighted(false);
  pressed_.reset();
}

template <class Cell>
void CellScrollView<Cell>::touchesBegan(const Touch& touch) {
  clearPress();
  if (!allowsPressing() || isScrolling()) return;
  pressed_ = touchedItem(touch);
  if (pressed_) {
    if (Cell* cell = visibleCell(*pressed_)) cell->setHighlighted(true);
  }
}

template <class Cell>
void CellScrollView<Cell>::touchesMoved(const Touch& touch) {
  if (!pressed_) return;
  Cell* cell = visibleCell(*pressed_);
  if (!cell || !cell->bounds().contains(touch.locationIn(*cell))) clearPress();
}

template <class Cell>
void CellScrollView<Cell>::touchesEnded(const Touch& touch) {
  if (!pressed_) return;
  const IndexPath path = *pressed_;
  Cell* cell = visibleCell(path);
  const bool inside = cell && cell->bounds().contains(touch.locationIn(*cell));
  clearPress();
  if (!inside) return;
  selectItem(path, false);
  auto protector = weak_from_this().lock();  // the delegate may release the view
  didTapItem(path);
}

template <class Cell>
void CellScrollView<Cell>::touchesCancelled(const Touch& touch) {
  (void)touch;
  clearPress();
}

}  // namespace kit
