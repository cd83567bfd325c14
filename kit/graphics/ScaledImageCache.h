#pragma once
// Pre-scaled copies of pictures, so that a picture drawn at the same pixel size frame after
// frame (a full-screen wallpaper) is a 1:1 copy instead of a resampling.
//
// Copies hang off their source surface: when the last Image sharing it goes away, its copies
// go too. A picture whose size changes every frame (during an animation) gets no copy until
// its size holds still for two frames; meanwhile it is drawn from the nearest larger copy.
// A picture drawn into after all (against the Image contract) loses its copies: Cairo drops
// the marker this cache leaves on it as MIME data.

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "kit/graphics/CairoSupport.h"

namespace kit {

class ScaledImageCache {
 public:
  /// What to draw for a picture wanted at some pixel size.
  struct Source {
    cairo_support::SurfaceRef surface;  // the copy, or the picture to resample from
    bool exact = false;                 // true when the surface has the wanted size
    bool opaque = false;                // true when every pixel is opaque
  };

  /// The shared cache of the main thread.
  static ScaledImageCache& shared();
  ~ScaledImageCache();
  ScaledImageCache(const ScaledImageCache&) = delete;
  ScaledImageCache& operator=(const ScaledImageCache&) = delete;

  /// The best surface for drawing `picture` at `widthPx` x `heightPx` pixels.
  Source lookup(cairo_surface_t* picture, int widthPx, int heightPx);
  /// Bytes held by all copies.
  std::size_t bytes() const { return bytes_; }
  /// Drops every copy.
  void clear();
  /// The most bytes kept before the least recently used copies go.
  static constexpr std::size_t kByteBudget = 96u << 20;

 private:
  ScaledImageCache() = default;

  struct Copy {
    cairo_support::SurfaceRef surface;
    int width = 0, height = 0;
    std::size_t lastUse = 0;
  };
  struct Entry {
    std::vector<Copy> copies;
    int lastWidth = 0, lastHeight = 0;  // the size asked for last time
    bool opaque = false;
  };

  Entry& entryFor(cairo_surface_t* picture);
  void dropCopies(Entry& entry);
  void addCopy(cairo_surface_t* picture, Entry& entry, int widthPx, int heightPx);
  void evictDownTo(std::size_t budget);
  static void forget(void* picture);

  std::unordered_map<cairo_surface_t*, Entry> entries_;
  std::size_t bytes_ = 0;
  std::size_t clock_ = 0;
};

}  // namespace kit
