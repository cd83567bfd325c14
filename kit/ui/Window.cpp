#include "kit/ui/Window.h"

#include <algorithm>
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

bool isTap(const GestureRecognizer& recognizer) {
  return dynamic_cast<const TapGestureRecognizer*>(&recognizer) != nullptr;
}

bool isEnabledControl(const View& view) {
  const auto* control = dynamic_cast<const Control*>(&view);
  return control && control->isEnabled();
}

}  // namespace

Window::Window() : root_(make<View>(Screen::main().bounds())) {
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
  drawFrame(canvas, wanted, clock);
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

void Window::drawFrame(Canvas& canvas, const ChromePreferences& wanted, const std::string& clock) {
  const Screen& screen = Screen::main();
  const Size size = screen.bounds().size;
  canvas.save();
  canvas.clear(Color::black());
  ViewRenderer::draw(*root_, canvas);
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
