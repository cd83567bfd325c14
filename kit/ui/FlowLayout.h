#pragma once
// Places the items of a collection view in lines, left to right and top to bottom: each
// section starts below the last, inside its section insets; an item goes on the current
// line while it fits with at least minimumInteritemSpacing before it. A line of several
// items is spread to the full width (the leftover space goes between them), a lone item is
// centred, and items are centred vertically in their line. Lines are minimumLineSpacing
// apart. With leading alignment (a photo grid) every line starts at the left and items
// stand minimumInteritemSpacing apart, so a short last line lines up with the ones above.

#include <vector>

#include "kit/graphics/Geometry.h"
#include "kit/ui/IndexPath.h"

namespace kit {

enum class FlowLayoutAlignment { spread, leading };

class FlowLayout {
 public:
  FlowLayoutAlignment alignment() const { return alignment_; }
  void setAlignment(FlowLayoutAlignment alignment) { alignment_ = alignment; }
  /// The size of items the delegate does not size.
  Size itemSize() const { return itemSize_; }
  void setItemSize(Size size) { itemSize_ = size; }
  double minimumLineSpacing() const { return lineSpacing_; }
  void setMinimumLineSpacing(double spacing) { lineSpacing_ = spacing; }
  double minimumInteritemSpacing() const { return interitemSpacing_; }
  void setMinimumInteritemSpacing(double spacing) { interitemSpacing_ = spacing; }
  EdgeInsets sectionInset() const { return sectionInset_; }
  void setSectionInset(EdgeInsets insets) { sectionInset_ = insets; }

  /// Computes every frame for a view `width` points wide; itemSizes[section][item].
  void prepare(double width, const std::vector<std::vector<Size>>& itemSizes);
  /// The frame of an item after prepare() (empty for an unknown item).
  Rect frameForItem(const IndexPath& indexPath) const;
  /// The items whose frames meet `rect`, in order.
  std::vector<IndexPath> indexPathsInRect(const Rect& rect) const;
  /// The size of everything laid out, section insets included.
  Size contentSize() const { return contentSize_; }

 private:
  /// Lays out one section's items from `top`; returns the section's bottom (insets included).
  double prepareSection(double top, double width, const std::vector<Size>& sizes,
                        std::vector<Rect>& frames) const;
  /// Places one line of items (indices first..last-1) at `top`; returns its height.
  double placeLine(double top, double width, const std::vector<Size>& sizes, std::size_t first,
                   std::size_t last, std::vector<Rect>& frames) const;

  FlowLayoutAlignment alignment_ = FlowLayoutAlignment::spread;
  Size itemSize_{50, 50};
  double lineSpacing_ = 10;
  double interitemSpacing_ = 10;
  EdgeInsets sectionInset_;
  std::vector<std::vector<Rect>> frames_;
  Size contentSize_;
};

}  // namespace kit
