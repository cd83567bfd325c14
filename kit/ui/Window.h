#pragma once
// The app's one window: a root view filling the screen, a drawn status bar and home
// indicator on top, touch dispatch (gesture recognizers first, then the hit view), and
// frame production. A frame is drawn only when something changed or an animation runs;
// an idle window draws nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/DamageTracker.h"
#include "kit/ui/LayerCache.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/Touch.h"
#include "kit/ui/View.h"

namespace kit {

/// What the top screen prefers for the system chrome (re-read on request).
struct ChromePreferences {
  bool statusBarHidden = false;
  StatusBarStyle statusBarStyle = StatusBarStyle::darkContent;
  bool homeIndicatorAutoHidden = false;
  bool operator==(const ChromePreferences&) const = default;
};

class Window {
 public:
  /// A window the size of Screen::main().
  Window();
  ~Window();

  /// The current window (the most recently created one that still exists).
  static Window* current();

  /// The view that fills the window.
  View& rootView() { return *root_; }
  /// Replaces the root view's content: `view` fills the window.
  void setContentView(std::shared_ptr<View> view);

  /// Where the chrome preferences come from (the top screen); re-read on every frame.
  void setChromeProvider(std::function<ChromePreferences()> provider);
  ChromePreferences chrome() const;
  /// Safe-area insets of the screen size (status bar, notch, home indicator).
  EdgeInsets safeAreaInsets() const;

  /// Lays out the view tree now if anything is marked (frames and scripts read it).
  void layoutIfNeeded();

  /// Marks the window for a new frame.
  void setNeedsDisplay() { needsDisplay_ = true; }
  /// True when the next frame would differ from the last one drawn.
  bool needsDisplay() const;
  /// Lays out and draws a frame into `canvas` if one is needed; true when it drew.
  bool renderIfNeeded(Canvas& canvas);
  /// Lays out and draws a frame now. When `canvas` holds the last frame this window drew,
  /// only what changed since is drawn again (docs/drawing.md); otherwise all of it.
  void render(Canvas& canvas);
  /// The device-pixel rectangles the last frame drew (the backends show only these); the
  /// whole canvas after a full frame, nothing when nothing changed.
  const std::vector<PixelRect>& lastDamage() const { return lastDamage_; }
  /// Damage drawing is on unless QUIBO_DAMAGE=0; off, every frame is drawn whole.
  void setDamageDrawing(bool enabled);
  /// Paints the redrawn rectangles of each frame over in translucent magenta (for looking
  /// at what is redrawn; QUIBO_SHOW_DAMAGE=1).
  void setShowsDamage(bool shows);
  /// Translucent subtrees that did not change are composited from kept pictures
  /// (LayerCache.h) unless QUIBO_LAYER_CACHE=0: the same pixels either way.
  void setCachesLayers(bool caches);
  const LayerCache& layerCache() const { return layerCache_; }
  /// What an opaque view covering the drawn area hides is not drawn (Occlusion.h) unless
  /// QUIBO_SKIP_COVERED=0: the same pixels either way.
  void setSkipsCoveredViews(bool skips);
  /// Draws the current state into a new image (for screenshots).
  Image snapshot(double scale);

  /// Delivers one touch event (from the backend or a script) in window points.
  void dispatchTouch(TouchPhase phase, Point location, int touchId = 0);
  /// The view that would receive a touch at `location` (window points).
  View* hitTest(Point location);

  /// Cancels every touch in progress (the window lost focus, the app went away).
  void cancelAllTouches();

  /// Keyboard and text events, offered to the first responder first (Responder.h).
  /// Key names: "return", "backspace", "escape", "tab", "left", "right", "up", "down";
  /// docs/text-input.md lists the editing keys.
  void dispatchKey(const std::string& keyName);
  void dispatchText(const std::string& utf8);
  /// Receives the keys and text no responder took.
  void setKeyListener(std::function<void(const std::string& keyName)> listener);
  void setTextListener(std::function<void(const std::string& utf8)> listener);

 private:
  struct ActiveTouch;
  /// Draws a whole frame; `cache` only for the window's own frames, not snapshots.
  void drawFrame(Canvas& canvas, const ChromePreferences& chrome, const std::string& clock,
                 LayerCache* cache = nullptr);
  /// Draws the damaged rectangles of a frame (all of it when they cover the screen).
  void drawDamage(Canvas& canvas, const ChromePreferences& chrome, const std::string& clock,
                  const DamageRegion& damage);
  /// A surface of `width` x `height` pixels on the kept scratch memory, with unknown pixels;
  /// the caller destroys it before the next call.
  cairo_surface_t* scratchSurface(int width, int height);
  /// What the next frame into `canvas` must draw again.
  DamageRegion frameDamage(const Canvas& canvas, const ChromePreferences& wanted,
                           const std::string& clock);
  void flashDamage(Canvas& canvas, const DamageRegion& damage);
  std::string currentClockText() const;
  void beginTouch(int touchId, Point location);
  void continueTouch(const std::shared_ptr<ActiveTouch>& active, TouchPhase phase, Point location);
  void cancelViewTouches(ActiveTouch& active);
  void finishTouch(int touchId, ActiveTouch& active);

  std::shared_ptr<View> root_;
  std::function<ChromePreferences()> chromeProvider_;
  std::function<void(const std::string&)> keyListener_;
  std::function<void(const std::string&)> textListener_;
  bool needsDisplay_ = true;
  // The last frame drawn showed a running animation: one more frame draws its end state.
  bool drewAnimationFrame_ = false;
  std::optional<ChromePreferences> drawnChrome_;
  std::string drawnClock_;
  std::map<int, std::shared_ptr<ActiveTouch>> touches_;
  DamageTracker damageTracker_;
  LayerCache layerCache_;
  std::uint64_t drawnCanvas_ = 0;  // the canvas holding the last frame (Canvas::serial)
  // The band a damaged rectangle is drawn in, kept from frame to frame: a fresh surface of
  // that size is zeroed, and past malloc's threshold mapped anew, every frame.
  std::vector<std::uint32_t> scratchPixels_;
  std::vector<PixelRect> lastDamage_;
  std::vector<PixelRect> flashed_;  // painted magenta last frame: drawn properly next time
  bool damageDrawing_ = true;
  bool showsDamage_ = false;
  bool cachesLayers_ = true;
  bool skipsCoveredViews_ = true;
};

}  // namespace kit
