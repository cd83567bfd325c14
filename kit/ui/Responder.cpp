/*
 * Keeps each window's focused view in a process-wide map of weak references and routes keys, text
 * and compositions to it. becomeFirstResponder and resignFirstResponder keep that map and each
 * responder's focusWindow_ in step, run the did-hooks, then tell the single focus observer.
 * Lookups drop entries whose view has died or moved to another window.
 */
#include "kit/ui/Responder.h"

#include <map>
#include <memory>

#include "kit/ui/View.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// The focused view of each window, held weakly so a destroyed view never dangles.
// Main thread only.
std::map<const Window*, std::weak_ptr<View>>& focusedViews() {
  static std::map<const Window*, std::weak_ptr<View>> views;
  return views;
}

std::function<void(Window&, Responder*)>& focusObserver() {
  static std::function<void(Window&, Responder*)> observer;
  return observer;
}

// The focused view of `window`, kept alive by the caller while it handles an event (a
// return key may close the screen the view is in).
std::shared_ptr<View> focusedView(const Window& window) {
  auto& views = focusedViews();
  auto found = views.find(&window);
  if (found == views.end()) return nullptr;
  auto view = found->second.lock();
  // A view that moved to another window no longer holds this window's focus, so its entry goes
  // too.
  if (!view || view->window() != &window) {
    views.erase(found);
    return nullptr;
  }
  return view;
}

void notifyFocusChange(Window& window, Responder* responder) {
  // A copy of the observer is called, so it may replace itself while it runs.
  if (auto observer = focusObserver()) observer(window, responder);
}

}  // namespace

Responder::~Responder() {
  // The view is being destroyed: its weak entry has expired; drop it quietly.
  if (!focusWindow_) return;
  auto& views = focusedViews();
  // Only an expired entry is removed, so another live view's focus stays; no hooks or observer run
  // during destruction.
  if (auto found = views.find(focusWindow_); found != views.end() && found->second.expired()) {
    views.erase(found);
  }
}

Responder* Responder::firstResponder(const Window& window) {
  return dynamic_cast<Responder*>(focusedView(window).get());
}

bool Responder::becomeFirstResponder() {
  View& view = responderView();
  Window* window = view.window();
  if (!window || !canBecomeFirstResponder()) return false;
  Responder* current = firstResponder(*window);
  if (current == this) return true;
  // The old responder resigns first, so the observer sees the focus leave before it arrives here.
  if (current) current->resignFirstResponder();
  focusedViews()[window] = view.weak_from_this();
  focusWindow_ = window;
  didBecomeFirstResponder();
  notifyFocusChange(*window, this);
  return true;
}

bool Responder::resignFirstResponder() {
  if (!focusWindow_) return true;
  Window* window = focusWindow_;
  // Cleared before the hooks run, so a resign called again from them returns at once.
  focusWindow_ = nullptr;
  auto& views = focusedViews();
  if (auto found = views.find(window); found != views.end()) {
    auto view = found->second.lock();
    // An entry naming another view is left alone, so resigning never takes the focus from it.
    if (!view || view.get() == &responderView()) views.erase(found);
  }
  unmarkText();
  didResignFirstResponder();
  notifyFocusChange(*window, nullptr);
  return true;
}

bool Responder::isFirstResponder() const {
  // Also asks the map, which drops the entry once the view is no longer in that window.
  return focusWindow_ && firstResponder(*focusWindow_) == this;
}

void Responder::responderWindowDidChange() {
  // Also covers leaving every window, when the view's window is null.
  if (focusWindow_ && responderView().window() != focusWindow_) resignFirstResponder();
}

bool Responder::dispatchKey(const Window& window, const std::string& keyName) {
  auto view = focusedView(window);
  auto* responder = dynamic_cast<Responder*>(view.get());
  return responder && responder->keyPressed(keyName);
}

bool Responder::dispatchText(const Window& window, const std::string& utf8) {
  auto view = focusedView(window);
  auto* responder = dynamic_cast<Responder*>(view.get());
  if (!responder) return false;
  responder->insertText(utf8);
  return true;
}

bool Responder::dispatchMarkedText(const Window& window, const std::string& text) {
  auto view = focusedView(window);
  auto* responder = dynamic_cast<Responder*>(view.get());
  if (!responder) return false;
  responder->setMarkedText(text);
  return true;
}

void Responder::setFocusObserver(std::function<void(Window&, Responder*)> observer) {
  focusObserver() = std::move(observer);
}

}  // namespace kit
