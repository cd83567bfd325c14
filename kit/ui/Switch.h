#pragma once
// The phone's on/off switch: a 51 x 31 rounded track with a white round knob that slides
// from left (off, light grey track) to right (on, the on-tint, green by default). A tap
// flips it; dragging the knob picks the side the finger ends on. Either way it slides over
// a quarter of a second and sends valueChanged once when the value changed. While pressed
// the knob stretches a little towards the middle, as on the phone. setOn() from code sends
// nothing.

#include <memory>

#include "kit/ui/Control.h"

namespace kit {

class Switch : public Control {
 public:
  static constexpr Size kSize{51, 31};
  static constexpr double kToggleDuration = 0.25;

  Switch();
  /// A switch at `origin` (its size is always kSize).
  explicit Switch(Point origin);
  std::string className() const override { return "Switch"; }

  bool isOn() const { return on_; }
  /// Sets the value, sliding when animated; sends no event.
  void setOn(bool on, bool animated = false);
  Color onTintColor() const { return onTint_; }
  void setOnTintColor(Color color);
  /// The off track's fill.
  static Color offTrackColor() { return Color::rgb(120, 120, 128, 0.16); }

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  bool beginTracking(const Touch& touch) override;
  bool continueTracking(const Touch& touch) override;
  void endTracking(const Touch& touch) override;
  void cancelTracking(const Touch& touch) override;

 private:
  void setUp();
  /// Shows `on` with the knob pressed or not, sliding when animated.
  void showState(bool on, bool pressed, bool animated);
  Rect knobFrame(bool on, bool pressed) const;

  bool on_ = false;
  bool shownOn_ = false;
  bool pressed_ = false;
  bool dragged_ = false;
  double trackingStartX_ = 0;
  Color onTint_ = Color::systemGreen();
  std::shared_ptr<View> track_;
  std::shared_ptr<View> knob_;
};

}  // namespace kit
