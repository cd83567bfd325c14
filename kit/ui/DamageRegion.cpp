#include "kit/ui/DamageRegion.h"

#include <limits>

namespace kit {

namespace {

// Merging two rectangles is worth it when the box around both wastes fewer pixels than
// this: one more clip rectangle costs about as much as redrawing a small patch.
constexpr std::int64_t kMergeSlack = 64 * 64;

std::int64_t mergeWaste(const PixelRect& a, const PixelRect& b) {
  return a.unite(b).area() - a.area() - b.area() + a.intersection(b).area();
}

}  // namespace

void DamageRegion::add(const PixelRect& rect) {
  PixelRect clipped = rect.intersection(screen_);
  if (clipped.isEmpty()) return;
  for (const PixelRect& existing : rects_) {
    if (existing.contains(clipped)) return;
  }
  rects_.push_back(clipped);
  mergeAround(rects_.size() - 1);
  while (rects_.size() > kMostRects) mergeCheapestPair();
}

void DamageRegion::addWholeScreen() {
  rects_.assign(1, screen_);
}

void DamageRegion::gather(const PixelRect& area) {
  PixelRect merged;
  std::vector<PixelRect> rest;
  for (const PixelRect& rect : rects_) {
    if (rect.intersects(area)) {
      merged = merged.unite(rect);
    } else {
      rest.push_back(rect);
    }
  }
  if (merged.isEmpty()) return;
  rest.push_back(merged);
  rects_ = std::move(rest);
  mergeAround(rects_.size() - 1);
}

bool DamageRegion::coversWholeScreen() const {
  for (const PixelRect& rect : rects_) {
    if (rect.contains(screen_)) return true;
  }
  return false;
}

bool DamageRegion::intersects(const PixelRect& rect) const {
  for (const PixelRect& existing : rects_) {
    if (existing.intersects(rect)) return true;
  }
  return false;
}

std::int64_t DamageRegion::area() const {
  std::int64_t total = 0;
  for (const PixelRect& rect : rects_) total += rect.area();
  return total;
}

// Folds every rectangle that overlaps or nearly touches the one at `index` into it, again
// and again, since each merge grows it.
void DamageRegion::mergeAround(std::size_t index) {
  bool merged = true;
  while (merged) {
    merged = false;
    for (std::size_t i = 0; i < rects_.size(); ++i) {
      if (i == index || mergeWaste(rects_[i], rects_[index]) > kMergeSlack) continue;
      rects_[index] = rects_[index].unite(rects_[i]);
      rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(i));
      if (i < index) --index;
      merged = true;
      break;
    }
  }
}

void DamageRegion::mergeCheapestPair() {
  std::size_t first = 0, second = 1;
  std::int64_t least = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < rects_.size(); ++i) {
    for (std::size_t j = i + 1; j < rects_.size(); ++j) {
      std::int64_t waste = mergeWaste(rects_[i], rects_[j]);
      if (waste < least) {
        least = waste;
        first = i;
        second = j;
      }
    }
  }
  rects_[first] = rects_[first].unite(rects_[second]);
  rects_.erase(rects_.begin() + static_cast<std::ptrdiff_t>(second));
  mergeAround(first);
}

}  // namespace kit
