#include "kit/ui/Window.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/foundation/Date.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Control.h"
#include "kit/ui/Display.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Responder.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewRenderer.h"

namespace kit {

// One finger's sequence from began to ended or cancelled.
struct Window::ActiveTouch {
  Touch touch;                 // the latest event of the sequence
  std::shared_ptr<View> view;  // the hit view, kept alive until the sequence ends
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  bool viewCancelled = false;  // a recognizer took the touch away from the view
};

namespace {

// Windows in creation order; the last one is current. Main thread only.
std::vector<Window*>& liveWindows() {
  static std::vector<Window*> windows;
  return windows;
}

/// An on/off setting from the environment: "0" is off, any other value on.
bool environmentSwitch(const char* name, bool fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  return std::string_view(value) != "0";
}

// How far past each damaged rectangle its scratch drawing reaches (pixels).
constexpr int kScratchMargin = 4;

/// Copies `rect` (frame pixels) from `from`, which holds the frame's `area`, into `to`,
/// which holds the whole frame. Both are ARGB32 image surfaces.
void copyPixels(cairo_surface_t* from, const PixelRect& area, cairo_surface_t* to,
                const PixelRect& rect) {
  const unsigned char* source = cairo_image_surface_get_data(from);
  unsigned char* target = cairo_image_surface_get_data(to);
  if (!source || !target) return;
  const int sourceStride = cairo_image_surface_get_stride(from);
  const int targetStride = cairo_image_surface_get_stride(to);
  const auto rowBytes = static_cast<std::size_t>(rect.width) * 4;
  for (int y = rect.y; y < rect.bottom(); ++y) {
    std::memcpy(
        target + static_cast<std::ptrdiff_t>(y) * targetStride + rect.x * 4,
        source + static_cast<std::ptrdiff_t>(y - area.y) * sourceStride + (rect.x - area.x) * 4,
        rowBytes);
  }
}

bool isTap(const GestureRecognizer& recognizer) {
  return dynamic_cast<const TapGestureRecognizer*>(&recognizer) != nullptr;
}

bool isEnabledControl(const View& view) {
  const auto* control = dynamic_cast<const Control*>(&view);
  return control && control->isEnabled();
}

}  // namespace

Window::Window() : root_(make<View>(Screen::main().bounds())) {
  damageDrawing_ = environmentSwitch("QUIBO_DAMAGE", true);
  showsDamage_ = environmentSwitch("QUIBO_SHOW_DAMAGE", false);
  cachesLayers_ = environmentSwitch("QUIBO_LAYER_CACHE", true);
  skipsCoveredViews_ = environmentSwitch("QUIBO_SKIP_COVERED", true);
  root_->setName("window");
  root_->setBackgroundColor(Color::black());
  root_->window_ = this;
  root_->notifyWindowChange();
  liveWindows().push_back(this);
}

Window::~Window() {
  for (auto& [id, active] : touches_) {
    for (auto& recognizer : active->recognizers) recognizer->recognizedHook_ = nullptr;
  }
  root_->window_ = nullptr;
  root_->notifyWindowChange();
  std::erase(liveWindows(), this);
}

Window* Window::current() {
  return liveWindows().empty() ? nullptr : liveWindows().back();
}

void Window::setContentView(std::shared_ptr<View> view) {
  while (!root_->subviews().empty()) root_->subviews().back()->removeFromSuperview();
  if (view) {
    view->setFrame(root_->bounds());
    view->setAutoresizingMask(AutoresizingMask::fill());
    root_->addSubview(std::move(view));
  }
  setNeedsDisplay();
}

void Window::setChromeProvider(std::function<ChromePreferences()> provider) {
  chromeProvider_ = std::move(provider);
  setNeedsDisplay();
}

ChromePreferences Window::chrome() const {
  return chromeProvider_ ? chromeProvider_() : ChromePreferences{};
}

EdgeInsets Window::safeAreaInsets() const {
  const Screen& screen = Screen::main();
  EdgeInsets insets = screen.safeAreaInsets();
  // Without a notch, a hidden status bar frees the top band; a notch never goes away.
  if (!screen.hasHomeIndicator() && chrome().statusBarHidden) insets.top = 0;
  return insets;
}

// --- frames

bool Window::needsDisplay() const {
  if (needsDisplay_ || Display::isDirty() || animationsRunning() || drewAnimationFrame_) {
    return true;
  }
  const ChromePreferences wanted = chrome();
  if (!drawnChrome_ || *drawnChrome_ != wanted) return true;
  return !wanted.statusBarHidden && currentClockText() != drawnClock_;
}

bool Window::renderIfNeeded(Canvas& canvas) {
  if (!needsDisplay()) return false;
  render(canvas);
  return true;
}

void Window::render(Canvas& canvas) {
  layoutIfNeeded();
  const ChromePreferences wanted = chrome();
  const std::string clock = currentClockText();
  DamageRegion damage = frameDamage(canvas, wanted, clock);
  drawDamage(canvas, wanted, clock, damage);
  damageTracker_.resetBackdrops();
  if (showsDamage_) flashDamage(canvas, damage);
  lastDamage_ = damage.rects();
  drawnCanvas_ = canvas.serial();
  needsDisplay_ = false;
  Display::clear();
  drewAnimationFrame_ = animationsRunning();
  drawnChrome_ = wanted;
  drawnClock_ = clock;
}

Image Window::snapshot(double scale) {
  layoutIfNeeded();
  Canvas canvas(Screen::main().bounds().size, scale);
  drawFrame(canvas, chrome(), currentClockText());
  return std::move(canvas).takeImage();
}

void Window::layoutIfNeeded() {
  const Rect screen = Screen::main().bounds();
  if (root_->frame() != screen) root_->setFrame(screen);
  root_->layoutIfNeeded();
}

DamageRegion Window::frameDamage(const Canvas& canvas, const ChromePreferences& wanted,
                                 const std::string& clock) {
  const Screen& screen = Screen::main();
  PixelRect pixels = canvas.pixelBounds();
  if (pixels.isEmpty()) pixels = PixelRect::covering(screen.bounds(), canvas.scale());
  // A canvas that does not hold the last frame starts from nothing: every view is new.
  const bool sameCanvas = canvas.serial() == drawnCanvas_;
  if (!sameCanvas) damageTracker_.forget();
  // Always compared, so that the notes stay current while damage drawing is off.
  DamageRegion damage = damageTracker_.update(*root_, canvas.scale(), pixels);
  if (!damageDrawing_) damageTracker_.resetBackdrops();  // as before damage drawing
  if (!damageDrawing_ || !sameCanvas || needsDisplay_ || Display::isWholeScreenDirty() ||
      !drawnChrome_ || *drawnChrome_ != wanted) {
    damage.addWholeScreen();
    return damage;
  }
  if (!wanted.statusBarHidden && clock != drawnClock_) {
    const Rect bar = Rect::make(0, 0, screen.bounds().width(), screen.safeAreaInsets().top);
    damage.add(PixelRect::covering(bar, canvas.scale()));
  }
  for (const PixelRect& rect : flashed_) damage.add(rect);
  return damage;
}

void Window::flashDamage(Canvas& canvas, const DamageRegion& damage) {
  canvas.save();
  canvas.clipToPixels(damage.rects());
  canvas.fillRect(Screen::main().bounds(), Color{1, 0, 1, 0.25});
  canvas.restore();
  flashed_ = damage.rects();
}

void Window::setDamageDrawing(bool enabled) {
  damageDrawing_ = enabled;
  setNeedsDisplay();
}

void Window::setCachesLayers(bool caches) {
  cachesLayers_ = caches;
  layerCache_.clear();
  setNeedsDisplay();
}

void Window::setSkipsCoveredViews(bool skips) {
  skipsCoveredViews_ = skips;
  setNeedsDisplay();
}

void Window::setShowsDamage(bool shows) {
  showsDamage_ = shows;
  setNeedsDisplay();
}

void Window::drawDamage(Canvas& canvas, const ChromePreferences& wanted, const std::string& clock,
                        const DamageRegion& damage) {
  if (damage.isEmpty()) return;
  LayerCache* cache = cachesLayers_ ? &layerCache_ : nullptr;
  if (canvas.serial() != drawnCanvas_) layerCache_.clear();  // another canvas, maybe scale
  // A band of a frame lacks what blur views read beyond it: pictures of subtrees with a
  // blur view are made only in whole frames.
  layerCache_.beginFrame(damage.coversWholeScreen());
  if (damage.coversWholeScreen()) {
    drawFrame(canvas, wanted, clock, cache);
    return;
  }
  // Cairo computes the coverage of an antialiased edge that crosses a clip's or a surface's
  // border a step differently, and pixman steps gradients along a row from where the
  // drawn span starts. So each rectangle is drawn as a band of whole rows, a few rows
  // taller, into a scratch surface, and only the rectangle is copied into the frame: every
  // pixel comes out exactly as in a whole frame.
  cairo_surface_t* target = cairo_get_target(canvas.context());
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
      cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32) {
    drawFrame(canvas, wanted, clock, cache);
    return;
  }
  cairo_surface_flush(target);
  const PixelRect frame = canvas.pixelBounds();
  for (const PixelRect& rect : damage.rects()) {
    const PixelRect drawn =
        PixelRect{frame.x, rect.y - kScratchMargin, frame.width, rect.height + 2 * kScratchMargin}
            .intersection(frame);
    cairo_surface_t* scratch = scratchSurface(drawn.width, drawn.height);
    cairo_surface_set_device_offset(scratch, -drawn.x, -drawn.y);
    cairo_t* cr = cairo_create(scratch);
    cairo_scale(cr, canvas.scale(), canvas.scale());
    {
      Canvas piece(cr, canvas.scale());
      drawFrame(piece, wanted, clock, cache);
    }
    cairo_destroy(cr);
    cairo_surface_flush(scratch);
    copyPixels(scratch, drawn, target, rect);
    cairo_surface_destroy(scratch);
  }
  cairo_surface_mark_dirty(target);
}

cairo_surface_t* Window::scratchSurface(int width, int height) {
  // Every pixel is painted (drawFrame clears first), so the kept memory needs no zeroing.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width);
  const auto words = static_cast<std::size_t>(stride / 4) * static_cast<std::size_t>(height);
  if (scratchPixels_.size() < words) scratchPixels_.resize(words);
  return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(scratchPixels_.data()),
                                             CAIRO_FORMAT_ARGB32, width, height, stride);
}

void Window::drawFrame(Canvas& canvas, const ChromePreferences& wanted, const std::string& clock,
                       LayerCache* cache) {
  const Screen& screen = Screen::main();
  const Size size = screen.bounds().size;
  canvas.save();
  canvas.clear(Color::black());
  if (skipsCoveredViews_) {
    ViewRenderer::drawTree(*root_, canvas, cache);
  } else {
    ViewRenderer::draw(*root_, canvas, cache);
  }
  if (!wanted.statusBarHidden) {
    StatusBar::draw(canvas, size.width, screen.safeAreaInsets().top, screen.hasHomeIndicator(),
                    wanted.statusBarStyle, clock);
  }
  if (screen.hasHomeIndicator() && !wanted.homeIndicatorAutoHidden) {
    StatusBar::drawHomeIndicator(canvas, size, wanted.statusBarStyle);
  }
  canvas.restore();
}

std::string Window::currentClockText() const {
  return StatusBar::clockText(date::now());
}

// --- touches

View* Window::hitTest(Point location) {
  return root_->hitTest(location);
}

void Window::dispatchTouch(TouchPhase phase, Point location, int touchId) {
  if (phase == TouchPhase::began) {
    beginTouch(touchId, location);
    return;
  }
  auto found = touches_.find(touchId);
  if (found == touches_.end()) return;  // a sequence that began outside every view
  auto active = found->second;
  continueTouch(active, phase, location);
}

void Window::cancelAllTouches() {
  auto touches = touches_;
  for (auto& [id, active] : touches) {
    continueTouch(active, TouchPhase::cancelled, active->touch.windowLocation);
  }
}

void Window::beginTouch(int touchId, Point location) {
  if (auto stale = touches_.find(touchId); stale != touches_.end()) {
    // A began without the end of the previous sequence (a lost event): close that first.
    auto active = stale->second;
    continueTouch(active, TouchPhase::cancelled, active->touch.windowLocation);
  }
  layoutIfNeeded();
  View* hit = hitTest(location);
  if (!hit) return;

  auto active = std::make_shared<ActiveTouch>();
  active->view = hit->self();
  active->touch = Touch{touchId, TouchPhase::began, location, location, RunLoop::main().now(), hit};

  // Recognizers of the hit view and all its ancestors see the touch, UIKit-style. Tap
  // recognizers above an enabled control stay out of the way, so a button's tap is the
  // button's (as on a phone, where a control's own action wins over an ancestor's tap).
  auto engaged = [this](const GestureRecognizer& recognizer) {
    return std::any_of(touches_.begin(), touches_.end(), [&](const auto& entry) {
      const auto& list = entry.second->recognizers;
      return std::any_of(list.begin(), list.end(),
                         [&](const auto& other) { return other.get() == &recognizer; });
    });
  };
  bool aboveControl = false;
  for (View* view = hit; view; view = view->superview()) {
    for (const auto& recognizer : view->gestureRecognizers()) {
      if (!recognizer->isEnabled() || engaged(*recognizer)) continue;
      if (aboveControl && isTap(*recognizer)) continue;
      active->recognizers.push_back(recognizer);
    }
    if (isEnabledControl(*view)) aboveControl = true;
  }
  std::weak_ptr<ActiveTouch> weakActive = active;
  for (auto& recognizer : active->recognizers) {
    recognizer->recognizedHook_ = [this, weakActive](GestureRecognizer& recognized) {
      auto sequence = weakActive.lock();
      if (sequence && recognized.cancelsTouchesInView()) cancelViewTouches(*sequence);
    };
  }
  touches_[touchId] = active;

  const Touch touch = active->touch;
  for (auto recognizers = active->recognizers; auto& recognizer : recognizers) {
    if (recognizer->isEnabled() && !recognizer->isFinished()) recognizer->touchBegan(touch);
  }
  if (!active->viewCancelled) active->view->touchesBegan(touch);
}

void Window::continueTouch(const std::shared_ptr<ActiveTouch>& active, TouchPhase phase,
                           Point location) {
  Touch& touch = active->touch;
  touch.phase = phase;
  touch.previousWindowLocation = touch.windowLocation;
  touch.windowLocation = location;
  touch.timestamp = RunLoop::main().now();
  const Touch event = touch;

  for (auto recognizers = active->recognizers; auto& recognizer : recognizers) {
    if (!recognizer->isEnabled() || recognizer->isFinished()) continue;
    switch (phase) {
      case TouchPhase::moved:
        recognizer->touchMoved(event);
        break;
      case TouchPhase::ended:
        recognizer->touchEnded(event);
        break;
      case TouchPhase::cancelled:
        recognizer->touchCancelled(event);
        break;
      case TouchPhase::began:
        break;
    }
  }
  if (!active->viewCancelled) {
    switch (phase) {
      case TouchPhase::moved:
        active->view->touchesMoved(event);
        break;
      case TouchPhase::ended:
        active->view->touchesEnded(event);
        break;
      case TouchPhase::cancelled:
        active->view->touchesCancelled(event);
        break;
      case TouchPhase::began:
        break;
    }
  }
  if (phase == TouchPhase::ended || phase == TouchPhase::cancelled) {
    finishTouch(event.id, *active);
  }
}

void Window::cancelViewTouches(ActiveTouch& active) {
  if (active.viewCancelled) return;
  active.viewCancelled = true;
  Touch cancelled = active.touch;
  cancelled.phase = TouchPhase::cancelled;
  active.view->touchesCancelled(cancelled);
}

void Window::finishTouch(int touchId, ActiveTouch& active) {
  for (auto& recognizer : active.recognizers) {
    recognizer->recognizedHook_ = nullptr;
    if (recognizer->isFinished()) recognizer->reset();
  }
  if (auto found = touches_.find(touchId);
      found != touches_.end() && found->second.get() == &active) {
    touches_.erase(found);
  }
}

// --- keys and text

void Window::dispatchKey(const std::string& keyName) {
  if (Responder::dispatchKey(*this, keyName)) return;
  if (auto listener = keyListener_) listener(keyName);
}

void Window::dispatchText(const std::string& utf8) {
  if (Responder::dispatchText(*this, utf8)) return;
  if (auto listener = textListener_) listener(utf8);
}

void Window::setKeyListener(std::function<void(const std::string&)> listener) {
  keyListener_ = std::move(listener);
}

void Window::setTextListener(std::function<void(const std::string&)> listener) {
  textListener_ = std::move(listener);
}

}  // namespace kit
