#pragma once
// Works out which pixels of the next frame differ from the last one drawn.
//
// Every frame the tracker walks the visible views in drawing order and notes, for each,
// the pixels it can touch (its bounds and what it paints beyond them, moved by the
// presentation values of its ancestors and clipped by those that clip) and a hash of
// everything that decides what it paints there (placement, alpha, colours, layer, the
// view's contentStamp(), a cross-dissolve). A view whose note changed damages its old and
// its new pixels; a view that appeared damages its new ones, one that went (removed,
// hidden, faded out) its old ones. Ancestors' placement, alpha and clip are part of each
// view's hash, so a moving or fading container damages everything it carries.
//
// Views that paint what lies under them (blur) read the frame as drawn so far. When
// nothing below such a view changed, it is told so (View::BackdropState::unchanged) and
// paints what it painted last time; otherwise the area it reads is damaged too, so that
// it reads freshly drawn pixels.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "kit/graphics/PixelRect.h"
#include "kit/ui/DamageRegion.h"

namespace kit {

class View;

class DamageTracker {
 public:
  /// Damage past this share of the screen redraws the whole frame: one clip-free pass is
  /// cheaper than many clipped ones over most of it.
  static constexpr double kWholeScreenShare = 0.5;

  /// Compares the tree under `root` with the last frame and returns what to draw again at
  /// `scale` pixels per point within `screen` (pixels). Marks the backdrop views.
  DamageRegion update(View& root, double scale, const PixelRect& screen);
  /// Forgets the last frame: the next update damages every view (a new, empty canvas).
  void forget() { drawn_.clear(); }
  /// Puts the backdrop views marked by the last update back to the offscreen state (the
  /// window calls it after drawing, so that snapshots read their backdrops as always).
  void resetBackdrops();

 private:
  struct Note {
    std::uint64_t serial = 0;
    PixelRect pixels;             // what the view can touch
    PixelRect reads;              // for backdrop views: what it reads under it
    std::uint64_t readsHash = 0;  // and exactly where it sits over it
    std::uint64_t hash = 0;
    View* backdrop = nullptr;
  };
  struct Inherited;
  void collect(View& view, const Inherited& parent, double scale, std::vector<Note>& notes);

  struct Drawn {
    PixelRect pixels;
    std::uint64_t hash = 0;
    std::uint64_t readsHash = 0;
  };
  std::unordered_map<std::uint64_t, Drawn> drawn_;  // by view serial
  std::vector<std::weak_ptr<View>> backdrops_;
};

}  // namespace kit
