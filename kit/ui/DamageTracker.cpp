#include "kit/ui/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <unordered_set>

#include "kit/graphics/TransformedBounds.h"
#include "kit/ui/AnimationEngine.h"
#include "kit/ui/DrawingHash.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewPaintHash.h"
#include "kit/ui/ViewRenderer.h"

namespace kit {

namespace {

// Below half a step of an 8-bit channel nothing shows (as in the renderer).
constexpr double kInvisibleAlpha = 0.5 / 255;
// Antialiased edges and snapped pictures may touch one pixel past the exact box.
constexpr int kEdgePixels = 1;

/// The box in window points around `rect` (view coordinates) placed by `toWindow`.
Rect windowBox(const Rect& rect, const AffineTransform& toWindow) {
  if (rect.isEmpty()) return {};
  Rect box = transformedBounds(rect, toWindow);
  if (!std::isfinite(box.minX()) || !std::isfinite(box.minY()) || !std::isfinite(box.maxX()) ||
      !std::isfinite(box.maxY())) {
    return {};
  }
  return box;
}

void addPixels(DrawingHash& hash, const PixelRect& rect) {
  for (int value : {rect.x, rect.y, rect.width, rect.height}) {
    hash.add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
  }
}

PixelRect toPixels(const Rect& windowPoints, double scale) {
  if (windowPoints.isEmpty()) return {};
  return PixelRect::covering(windowPoints, scale).outset(kEdgePixels);
}

/// A plain container without background, border, shadow or dissolve paints no pixel of its
/// own: when it moves or fades only its subviews' pixels change, and they are noted
/// themselves (their notes hold its placement and alpha). Its own area is neither damage
/// nor anything a blur view reads (a row of actions fading out near a blur disc, whose
/// full-width box reached under the disc, made the disc read its backdrop every frame).
bool paintsNothingItself(const View& view, const Rect& bounds) {
  if (typeid(view) != typeid(View) || view.drawsBackdrop()) return false;
  const Layer& layer = view.layer();
  return view.presentationBackgroundColor().isClear() &&
         (!(layer.borderWidth() > 0) || layer.borderColor().isClear()) &&
         !ViewRenderer::paintsShadow(view, bounds) &&
         AnimationEngine::dissolveOverlay(view).image == nullptr;
}

/// QUIBO_DAMAGE_LOG=1 lists on the console, for every frame that draws, each view whose
/// note changed (and why), each blur view that reads again, each view that went, and the
/// rectangles drawn: how to find out why a frame draws more than what changed.
bool logsDamage() {
  static const bool on = [] {
    const char* value = std::getenv("QUIBO_DAMAGE_LOG");
    return value && *value && std::string_view(value) != "0";
  }();
  return on;
}

void logPixels(const char* what, const PixelRect& pixels) {
  std::fprintf(stderr, "damage: %s %d,%d %dx%d\n", what, pixels.x, pixels.y, pixels.width,
               pixels.height);
}

void logView(const View& view, const PixelRect& pixels, const char* why) {
  std::fprintf(stderr, "damage: %s \"%s\" #%llu %d,%d %dx%d: %s\n", view.className().c_str(),
               view.name().c_str(), static_cast<unsigned long long>(view.serial()), pixels.x,
               pixels.y, pixels.width, pixels.height, why);
}

void logRegion(const DamageRegion& damage) {
  if (damage.isEmpty()) return;
  if (damage.coversWholeScreen()) {
    std::fprintf(stderr, "damage: the whole frame\n");
    return;
  }
  for (const PixelRect& rect : damage.rects()) logPixels("drawn", rect);
}

}  // namespace

struct DamageTracker::Inherited {
  AffineTransform toWindow;
  Rect clip;           // window points; what the clipping ancestors leave
  std::uint64_t hash;  // ancestors' placement, alpha and clip
  // Inside a translucent ancestor's group: how many notes were drawn into the target
  // before it (its group reaches the target only after its whole subtree).
  std::optional<std::size_t> targetNotes;
};

void DamageTracker::collect(View& view, const Inherited& parent, double scale,
                            std::vector<Note>& notes) {
  if (view.isHidden()) return;
  double alpha = view.presentationAlpha();
  if (alpha < kInvisibleAlpha) return;

  Rect bounds = view.presentationBounds();
  Point center = view.presentationCenter();
  AffineTransform local = AffineTransform::translation(-bounds.midX(), -bounds.midY())
                              .concat(view.presentationTransform())
                              .concat(AffineTransform::translation(center.x, center.y));
  Inherited here{local.concat(parent.toWindow), parent.clip, 0, parent.targetNotes};
  const Layer& layer = view.layer();
  double cornerRadius = view.presentationCornerRadius();
  here.hash = DrawingHash(parent.hash)
                  .add(local)
                  .add(bounds)
                  .add(alpha)
                  .add(view.clipsToBounds())
                  .add(cornerRadius)
                  .add(layer.maskedCorners())
                  .value();

  const std::size_t index = notes.size();
  // A shadow lies on the target before the view's backdrop is read and its group begins.
  const std::size_t throughOwnShadow = index + (ViewRenderer::paintsShadow(view, bounds) ? 1 : 0);
  Note note;
  note.serial = view.serial();
  note.view = &view;
  DrawingHash paint(here.hash);
  note.hash = addOwnPaint(paint, view).value();
  if (paintsNothingItself(view, bounds)) {
    // What it would have damaged itself (a new place in the order, a display request)
    // goes to its subviews.
    here.hash = note.hash;
  } else {
    note.pixels = toPixels(
        windowBox(ViewRenderer::paintedArea(view, bounds), here.toWindow).intersection(parent.clip),
        scale);
  }
  if (view.drawsBackdrop()) {
    note.backdrop = &view;
    note.rounded = cornerRadius > 0;
    Rect read = bounds.inset(EdgeInsets::all(-view.backdropReach()));
    note.reads = toPixels(windowBox(read, here.toWindow), scale);
    note.readsHash = DrawingHash().add(here.toWindow).add(read).value();
    note.readsBefore = std::min(parent.targetNotes.value_or(index), throughOwnShadow);
  }
  notes.push_back(note);
  if (!here.targetNotes && ViewRenderer::drawsInGroup(view, alpha)) {
    here.targetNotes = view.drawsBackdrop() ? index + 1 : throughOwnShadow;
  }

  if (view.clipsToBounds()) here.clip = here.clip.intersection(windowBox(bounds, here.toWindow));
  // By index: reading presentation values must not change the tree, but a stray change
  // must not crash.
  for (std::size_t i = 0; i < view.subviews().size(); ++i) {
    collect(*view.subviews()[i], here, scale, notes);
  }
}

DamageRegion DamageTracker::update(View& root, double scale, const PixelRect& screen) {
  std::vector<Note> notes;
  Rect everywhere = Rect::make(-1e9, -1e9, 2e9, 2e9);
  collect(root, Inherited{AffineTransform::identity(), everywhere, 0, std::nullopt}, scale, notes);

  DamageRegion damage(screen);
  // What went away lies under everything that stays: damage it first.
  std::unordered_set<std::uint64_t> present;
  present.reserve(notes.size());
  for (const Note& note : notes) present.insert(note.serial);
  for (const auto& [serial, drawn] : drawn_) {
    if (present.contains(serial)) continue;
    damage.add(drawn.pixels);
    if (logsDamage()) logPixels("went", drawn.pixels);
  }

  backdrops_.clear();
  std::vector<PixelRect> together;  // areas drawn within one rectangle (blur views)
  std::vector<bool> rereads(notes.size(), false);
  std::unordered_map<std::uint64_t, Drawn> nowDrawn;
  nowDrawn.reserve(notes.size());
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const Note& note = notes[i];
    auto before = drawn_.find(note.serial);
    bool changed = before == drawn_.end() || before->second.hash != note.hash ||
                   before->second.pixels != note.pixels;
    Backdrop backdrop;
    if (note.backdrop) {
      // The view keeps its picture while what lies under it in the target painted the
      // same there, in the same order, and it sits in the same place. Its own alpha,
      // colours or corners do not change what it reads (a fading blur keeps its picture).
      backdrop = backdropUnder(notes, i, rereads, screen);
      bool unchanged = before != drawn_.end() && before->second.readsHash == note.readsHash &&
                       before->second.backdropHash == backdrop.hash && !backdrop.rereads;
      note.backdrop->setBackdropState(unchanged ? View::BackdropState::unchanged
                                                : View::BackdropState::redrawn);
      if (!unchanged) {
        // Read again, from pixels drawn afresh; what it paints may change.
        rereads[i] = true;
        damage.add(note.reads);
        together.push_back(note.reads);
      }
      backdrops_.push_back(note.backdrop->weak_from_this());
    }
    if (logsDamage() && (changed || rereads[i])) {
      const bool isNew = before == drawn_.end();
      logView(*note.view, note.pixels,
              isNew                                             ? "new"
              : changed && before->second.pixels != note.pixels ? "moved or resized"
              : changed                                         ? "painted differently"
                                                                : "reads its backdrop again");
    }
    if (changed) {
      if (before != drawn_.end()) damage.add(before->second.pixels);
      damage.add(note.pixels);
    }
    nowDrawn[note.serial] = {note.pixels, note.hash, note.readsHash, backdrop.hash};
  }
  drawn_ = std::move(nowDrawn);
  // A blur picture clipped to rounded corners and cut by a rectangle's edge differs in a
  // pixel step from the whole frame's (Cairo's coverage of the curve): one that damage
  // touches is drawn whole, within one rectangle.
  std::vector<bool> included(notes.size(), false);
  for (bool grew = true; grew;) {
    grew = false;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (!notes[i].rounded || included[i] || !damage.intersects(notes[i].pixels)) continue;
      included[i] = grew = true;
      damage.add(notes[i].pixels);
      together.push_back(notes[i].pixels);
    }
  }

  if (damage.area() > kWholeScreenShare * static_cast<double>(screen.area())) {
    damage.addWholeScreen();
    if (logsDamage()) logRegion(damage);
    return damage;
  }
  // Each rectangle is drawn on its own (Window::render): a blur view must find all it
  // reads in one of them. Gathering may join rectangles that touch other areas: repeat.
  for (std::size_t pass = 0; pass <= together.size(); ++pass) {
    std::size_t before = damage.rects().size();
    for (const PixelRect& area : together) damage.gather(area);
    if (damage.rects().size() == before) break;
  }
  if (logsDamage()) logRegion(damage);
  return damage;
}

DamageTracker::Backdrop DamageTracker::backdropUnder(const std::vector<Note>& notes,
                                                     std::size_t index,
                                                     const std::vector<bool>& rereads,
                                                     const PixelRect& screen) {
  const Note& reader = notes[index];
  const PixelRect area = reader.reads.intersection(screen);
  Backdrop backdrop;
  DrawingHash hash;
  for (std::size_t i = 0; i < reader.readsBefore; ++i) {
    const Note& below = notes[i];
    if (!below.pixels.intersects(area)) continue;
    backdrop.rereads = backdrop.rereads || rereads[i];
    hash.add(below.serial).add(below.hash);
    addPixels(hash, below.pixels);
  }
  backdrop.hash = hash.value();
  return backdrop;
}

void DamageTracker::resetBackdrops() {
  for (const auto& weak : backdrops_) {
    if (auto view = weak.lock()) view->setBackdropState(View::BackdropState::offscreen);
  }
  backdrops_.clear();
}

}  // namespace kit
