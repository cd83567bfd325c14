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
// Views that paint what lies under them (blur) read the canvas's target as drawn so far:
// the views before them in drawing order, except those inside a translucent ancestor's
// group, which is composited only after the group's subtree is drawn. When those views
// painted the same within the area read as in the last frame, the blur view is told so
// (View::BackdropState::unchanged) and paints what it painted last time; otherwise the
// area it reads is damaged too, so that it reads freshly drawn pixels. So a pad fading in
// over a still wallpaper keeps its blur discs' pictures, and a label drawn above a blur
// view (or one that went from there) does not make it read again.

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
    std::size_t readsBefore = 0;  // the notes drawn into the target it reads
    std::uint64_t hash = 0;
    View* backdrop = nullptr;
    View* view = nullptr;
    bool rounded = false;  // a backdrop view clipped to rounded corners
  };
  struct Inherited;
  void collect(View& view, const Inherited& parent, double scale, std::vector<Note>& notes);
  /// What lies under a backdrop view within the area it reads.
  struct Backdrop {
    std::uint64_t hash = 0;  // of the notes drawn into the target there, in order
    bool rereads = false;    // a blur view among them reads its backdrop again
  };
  /// The backdrop of `notes[index]`; `rereads` says which notes before it read again.
  static Backdrop backdropUnder(const std::vector<Note>& notes, std::size_t index,
                                const std::vector<bool>& rereads, const PixelRect& screen);

  struct Drawn {
    PixelRect pixels;
    std::uint64_t hash = 0;
    std::uint64_t readsHash = 0;
    std::uint64_t backdropHash = 0;  // Backdrop::hash in the frame drawn
  };
  std::unordered_map<std::uint64_t, Drawn> drawn_;  // by view serial
  std::vector<std::weak_ptr<View>> backdrops_;
};

}  // namespace kit
