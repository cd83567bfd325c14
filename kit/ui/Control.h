#pragma once
// A view that tracks touches itself and reports control events to its actions
// (touch-up-inside and friends). Subclasses override the tracking hooks.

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

class Control : public View {
 public:
  using Action = std::function<void(Control&)>;
  using View::View;
  std::string className() const override { return "Control"; }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isTracking() const { return tracking_; }

  /// Runs `action` when `event` happens.
  void addAction(ControlEvent event, Action action);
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

 private:
  bool enabled_ = true;
  bool highlighted_ = false;
  bool selected_ = false;
  bool tracking_ = false;
  std::vector<std::pair<ControlEvent, Action>> actions_;
};

}  // namespace kit
