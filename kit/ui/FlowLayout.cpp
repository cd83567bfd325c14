/*
 * Lays out collection items in lines and answers queries about the result. prepare() walks the
 * sections top to bottom, and each section starts at the bottom of the one before.
 * prepareSection() greedily fills each line, and placeLine() gives the items in that line their
 * frames. The frames are stored per section in frames_. frameForItem() and indexPathsInRect() only
 * read them, so they reflect the last prepare() call.
 */
#include "kit/ui/FlowLayout.h"

#include <algorithm>

namespace kit {

namespace {

// Sizes computed from a screen width may miss by a rounding error; they still fit.
constexpr double kFitTolerance = 0.001;

}  // namespace

// Replaces every frame from an earlier call, one section vector per entry of itemSizes. With no
// sections the content size is {width, 0}.
void FlowLayout::prepare(double width, const std::vector<std::vector<Size>>& itemSizes) {
  frames_.assign(itemSizes.size(), {});
  double bottom = 0;
  for (std::size_t section = 0; section < itemSizes.size(); ++section) {
    bottom = prepareSection(bottom, width, itemSizes[section], frames_[section]);
  }
  contentSize_ = {width, bottom};
}

double FlowLayout::prepareSection(double top, double width, const std::vector<Size>& sizes,
                                  std::vector<Rect>& frames) const {
  frames.resize(sizes.size());
  // When the insets are wider than the view, available is 0, and every item then sits alone on its
  // line with its width clipped to 0.
  const double available = std::max(0.0, width - sectionInset_.left - sectionInset_.right);
  double y = top + sectionInset_.top;
  std::size_t first = 0;
  bool firstLine = true;
  while (first < sizes.size()) {
    std::size_t last = first + 1;
    // The first item of a line is always taken, even when it is wider than the line, and it counts
    // clipped to the line. For example, with available 300, spacing 10 and three items 100 wide,
    // used goes 100, then 210, then 320 > 300.001, so the third item starts a new line.
    double used = std::min(available, sizes[first].width);
    while (last < sizes.size() &&
           used + interitemSpacing_ + sizes[last].width <= available + kFitTolerance) {
      used += interitemSpacing_ + sizes[last].width;
      ++last;
    }
    // Line spacing goes only between lines, never above the first line.
    if (!firstLine) y += lineSpacing_;
    y += placeLine(y, available, sizes, first, last, frames);
    firstLine = false;
    first = last;
  }
  // An empty section still adds its top and bottom insets to the height.
  return y + sectionInset_.bottom;
}

double FlowLayout::placeLine(double top, double width, const std::vector<Size>& sizes,
                             std::size_t first, std::size_t last, std::vector<Rect>& frames) const {
  double height = 0;
  double itemsWidth = 0;
  for (std::size_t index = first; index < last; ++index) {
    height = std::max(height, sizes[index].height);
    itemsWidth += std::min(width, sizes[index].width);
  }
  const std::size_t count = last - first;
  const bool leading = alignment_ == FlowLayoutAlignment::leading;
  // In spread mode the leftover width goes into the gaps. For example, width 300 with two items
  // 100 wide gives a gap of 100, so the second item ends exactly at the right edge.
  const double gap = leading     ? interitemSpacing_
                     : count > 1 ? (width - itemsWidth) / static_cast<double>(count - 1)
                                 : 0;
  double x = sectionInset_.left + (count == 1 && !leading ? (width - itemsWidth) / 2 : 0);
  for (std::size_t index = first; index < last; ++index) {
    const Size size{std::min(width, sizes[index].width), sizes[index].height};
    frames[index] = Rect::make(x, top + (height - size.height) / 2, size.width, size.height);
    x += size.width + gap;
  }
  return height;
}

Rect FlowLayout::frameForItem(const IndexPath& indexPath) const {
  // An index path outside the prepared sections or rows gets an empty Rect rather than an error.
  if (indexPath.section < 0 || indexPath.section >= static_cast<int>(frames_.size())) return {};
  const auto& section = frames_[static_cast<std::size_t>(indexPath.section)];
  if (indexPath.row < 0 || indexPath.row >= static_cast<int>(section.size())) return {};
  return section[static_cast<std::size_t>(indexPath.row)];
}

std::vector<IndexPath> FlowLayout::indexPathsInRect(const Rect& rect) const {
  std::vector<IndexPath> paths;
  for (std::size_t section = 0; section < frames_.size(); ++section) {
    for (std::size_t item = 0; item < frames_[section].size(); ++item) {
      const Rect& frame = frames_[section][item];
      // The comparisons are strict, so a frame that only touches the rect's edge is left out.
      // Every frame is checked, and the results come out in section, then item, order.
      if (frame.maxY() > rect.minY() && frame.minY() < rect.maxY() && frame.maxX() > rect.minX() &&
          frame.minX() < rect.maxX()) {
        paths.push_back({static_cast<int>(section), static_cast<int>(item)});
      }
    }
  }
  return paths;
}

}  // namespace kit
