#pragma once
// A view that tracks touches itself and reports control events to its actions
// (touch-up-inside and friends). Subclasses override the tracking hooks.
//
// Tracking: a touch that begins on an enabled control asks beginTracking(); when it
// agrees, the control is highlighted and sends touchDown. Each move asks
// continueTracking(): true keeps tracking and sends touchDragInside/Outside (the
// highlight follows "inside", which allows a 70-point slop around the bounds, as a
// finger is wider than a pointer); false stops tracking and clears the highlight. A
// subclass that stops this way ends its own tracking (calls endTracking itself), so it is
// never ended twice. Lifting the finger while tracking calls endTracking() and sends
// touchUpInside or touchUpOutside; a cancelled touch calls cancelTracking() and sends
// touchCancel. Disabled controls take no touches (the hit test passes through them).

#include <functional>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

enum class ControlEvent {
  touchDown,
  touchDragInside,
  touchDragOutside,
  touchUpInside,
  touchUpOutside,
  touchCancel,
  valueChanged,
  editingChanged,
};

/// The look a control shows; per-state content falls back to normal.
enum class ControlState { normal, highlighted, selected, disabled };

class Control : public View {
 public:
  using Action = std::function<void(Control&)>;
  using View::View;
  std::string className() const override { return "Control"; }

  /// How far around the bounds (points) a tracked touch still counts as inside.
  static constexpr double kTouchSlop = 70;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isTracking() const { return tracking_; }
  /// The state shown now: disabled, then highlighted, then selected, else normal.
  ControlState state() const;

  /// Runs `action` when `event` happens.
  void addAction(ControlEvent event, Action action);
  /// Removes every action of `event`.
  void removeActions(ControlEvent event);
  /// Runs the actions of `event` (a handler may destroy the control: nothing runs after).
  void sendActions(ControlEvent event);

  // tracking hooks (locations through the touch)
  virtual bool beginTracking(const Touch& touch);
  virtual bool continueTracking(const Touch& touch);
  virtual void endTracking(const Touch& touch);
  virtual void cancelTracking(const Touch& touch);

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;
  bool pointInside(Point point) const override;

 protected:
  /// Called after enabled, highlighted or selected changed (buttons restyle here).
  virtual void controlStateDidChange() {}
  /// True when `touch` is within the bounds grown by the touch slop.
  bool isTouchInside(const Touch& touch) const;

 private:
  bool enabled_ = true;
  bool highlighted_ = false;
  bool selected_ = false;
  bool tracking_ = false;
  std::vector<std::pair<ControlEvent, Action>> actions_;
};

}  // namespace kit
