/*
 * Implements touch tracking over the tracking_ and highlighted_ flags. Each real change of
 * enabled, highlighted or selected redraws and calls controlStateDidChange(), and each tracking
 * step ends by sending its event to the registered actions.
 */
#include "kit/ui/Control.h"

#include <utility>

namespace kit {

void Control::setEnabled(bool enabled) {
  // Unchanged values return early, so repeated calls neither redraw nor notify subclasses.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  setNeedsDisplay();
  controlStateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  setNeedsDisplay();
  controlStateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  setNeedsDisplay();
  controlStateDidChange();
}

ControlState Control::state() const {
  // Disabled wins over highlighted, and highlighted over selected, so a pressed selected control
  // shows its highlighted content.
  if (!enabled_) return ControlState::disabled;
  if (highlighted_) return ControlState::highlighted;
  if (selected_) return ControlState::selected;
  return ControlState::normal;
}

void Control::addAction(ControlEvent event, Action action) {
  // Empty functions are dropped, so sendActions() can call every stored one; duplicates are kept
  // and run twice.
  if (action) actions_.emplace_back(event, std::move(action));
}

void Control::removeActions(ControlEvent event) {
  std::erase_if(actions_, [event](const auto& entry) { return entry.first == event; });
}

void Control::sendActions(ControlEvent event) {
  // A handler may add or remove actions, or drop the last reference to this control:
  // run a copy of the list and keep the control alive until every handler has run.
  std::vector<Action> handlers;
  for (const auto& [registered, action] : actions_) {
    if (registered == event) handlers.push_back(action);
  }
  if (handlers.empty()) return;
  std::shared_ptr<View> protector = weak_from_this().lock();
  for (const auto& handler : handlers) handler(*this);
}

bool Control::beginTracking(const Touch& touch) {
  (void)touch;
  return true;
}

bool Control::continueTracking(const Touch& touch) {
  (void)touch;
  return true;
}

void Control::endTracking(const Touch& touch) {
  (void)touch;
}

void Control::cancelTracking(const Touch& touch) {
  (void)touch;
}

bool Control::isTouchInside(const Touch& touch) const {
  // A negative inset grows the area: a 44 by 44 button accepts touches within a 184 by 184 square.
  Rect area = bounds().inset(EdgeInsets::all(-kTouchSlop));
  return area.contains(touch.locationIn(*this));
}

void Control::touchesBegan(const Touch& touch) {
  // A second touch during tracking is ignored.
  if (!enabled_ || tracking_) return;
  if (!beginTracking(touch)) return;
  tracking_ = true;
  setHighlighted(true);
  sendActions(ControlEvent::touchDown);  // last: a handler may destroy the control
}

void Control::touchesMoved(const Touch& touch) {
  if (!tracking_) return;
  if (!continueTracking(touch)) {
    tracking_ = false;
    setHighlighted(false);
    return;
  }
  bool inside = isTouchInside(touch);
  setHighlighted(inside);
  sendActions(inside ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside);
}

void Control::touchesEnded(const Touch& touch) {
  if (!tracking_) return;
  // Inside is measured before endTracking() runs, and the event goes last, after all state is
  // settled.
  tracking_ = false;
  bool inside = isTouchInside(touch);
  endTracking(touch);
  setHighlighted(false);
  sendActions(inside ? ControlEvent::touchUpInside : ControlEvent::touchUpOutside);
}

void Control::touchesCancelled(const Touch& touch) {
  if (!tracking_) return;
  tracking_ = false;
  cancelTracking(touch);
  setHighlighted(false);
  sendActions(ControlEvent::touchCancel);
}

bool Control::pointInside(Point point) const {
  return enabled_ && View::pointInside(point);
}

}  // namespace kit
