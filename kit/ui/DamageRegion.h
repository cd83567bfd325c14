#pragma once
// The part of a frame that must be drawn again: a short list of pixel rectangles inside
// the screen. Rectangles that overlap, or lie so close that one rectangle around both
// costs little more, are merged, so a frame is clipped to a few simple areas.

#include <cstdint>
#include <vector>

#include "kit/graphics/PixelRect.h"

namespace kit {

class DamageRegion {
 public:
  /// Most rectangles a region keeps; more are merged into their cheapest neighbours.
  static constexpr std::size_t kMostRects = 8;

  DamageRegion() = default;
  /// A region limited to `screen` (nothing outside it is ever damaged).
  explicit DamageRegion(PixelRect screen) : screen_(screen) {}

  /// Adds `rect` (clipped to the screen).
  void add(const PixelRect& rect);
  /// Everything: the whole screen.
  void addWholeScreen();
  /// Merges every rectangle that overlaps `area` into one, so that a single rectangle
  /// holds all the damage there (a blur view reads all of its area from one drawing).
  void gather(const PixelRect& area);
  bool isEmpty() const { return rects_.empty(); }
  /// True when the rectangles are the whole screen.
  bool coversWholeScreen() const;
  /// True when `rect` overlaps the region.
  bool intersects(const PixelRect& rect) const;
  /// The rectangles, merged (disjoint is not promised).
  const std::vector<PixelRect>& rects() const { return rects_; }
  /// The pixels covered, counting overlaps twice.
  std::int64_t area() const;
  const PixelRect& screen() const { return screen_; }

 private:
  void mergeAround(std::size_t index);
  void mergeCheapestPair();

  PixelRect screen_;
  std::vector<PixelRect> rects_;
};

}  // namespace kit
