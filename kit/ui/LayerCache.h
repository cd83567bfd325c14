#pragma once
// Pictures of translucent view subtrees, kept between the window's frames.
//
// A view that is not opaque (alpha below 1) and paints more than one plain rectangle is
// drawn into an offscreen group, which is then composited with the view's alpha. While
// such a view fades, the group's content stays the same from frame to frame: the cache
// keeps the group's pixels and composites them again instead of drawing the subtree anew
// (laying out text, rasterising shapes, blurring backdrops).
//
// A kept picture is exactly what the group would hold, so frames come out pixel for pixel
// as without the cache:
// - it is used only where the subtree lands on the same device pixels, or on pixels moved
//   by whole steps (the content of a group does not depend on where it is composited);
// - its key hashes everything below the view that decides its pixels (every descendant's
//   placement, alpha, colours, layer and contentStamp(), in drawing order); the view's own
//   alpha and placement are not part of it;
// - a subtree holding a view that reads what lies under it (a blur) is kept only while the
//   window's damage tracker says nothing below changed, and never moved;
// - a picture is made only when a subtree's key held from one frame to the next, so a
//   subtree whose content changes every frame (a video, a spinner) is never cached, and
//   only while the window draws whole frames, where the backdrop is complete.
//
// Groups drawn with the cache are also limited to the device pixels the subtree can paint
// (instead of the whole clip), which makes a translucent view's group as small as it is.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/PixelRect.h"

namespace kit {

class View;

class LayerCache {
 public:
  LayerCache() = default;
  ~LayerCache();
  LayerCache(const LayerCache&) = delete;
  LayerCache& operator=(const LayerCache&) = delete;

  /// Starts a frame; pictures are made only when `mayMakePictures` (a whole frame drawn
  /// into the window's own canvas). Pictures unused for a while are dropped.
  void beginFrame(bool mayMakePictures);
  /// Drops every picture (a new canvas, a different scale).
  void clear();

  /// Draws `view`'s group content (what `drawContent` paints) composited with `alpha`, in
  /// the canvas's current coordinates (the view's bounds coordinates).
  void drawGroup(View& view, Canvas& canvas, double alpha,
                 const std::function<void()>& drawContent);

  /// How many pictures are kept, and how many times one was composited instead of drawing
  /// its subtree (for tests and measurements).
  std::size_t pictureCount() const;
  bool holdsPicture(const View& view) const;
  std::uint64_t reuseCount() const { return reuses_; }

  /// What a subtree paints and what decides it, for the view placed by `toDevice`.
  struct Summary {
    PixelRect box;          // device pixels the group content can touch
    std::uint64_t key = 0;  // hash of everything below the view that decides them
    bool readsBackdrop = false;
    bool backdropUnchanged = true;
  };
  static Summary summarize(const View& view, const AffineTransform& toDevice);

 private:
  struct Entry {
    std::uint64_t key = 0;
    std::uint64_t lastFrame = 0;
    cairo_surface_t* picture = nullptr;  // the group's pixels, device offset as drawn
    AffineTransform toDevice;            // where the view was when they were drawn
    PixelRect drawn;                     // the device pixels they hold
  };
  /// The shift in whole device pixels at which the entry's picture gives what the group
  /// would hold now, if it does.
  static std::optional<Point> fit(const Entry& entry, const Summary& summary,
                                  const AffineTransform& toDevice, const PixelRect& needed);
  bool roomFor(const PixelRect& area, const PixelRect& frame) const;
  static void composite(Canvas& canvas, cairo_surface_t* picture, Point shift, double alpha);
  static void release(Entry& entry);

  std::unordered_map<std::uint64_t, Entry> entries_;  // by view serial
  std::uint64_t frame_ = 0;
  bool mayMakePictures_ = false;
  std::uint64_t reuses_ = 0;
};

}  // namespace kit
