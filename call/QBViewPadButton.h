#pragma once
// One button of the in-call pad: a circular button with an icon over a translucent disc,
// and a caption of up to two lines under it. Selected, the button turns white with a
// black icon (a toggle that is on).

#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"
#include "kit/ui/VisualEffectView.h"

class QBViewPadButton : public kit::View {
 public:
  using View::View;
  std::string className() const override { return "QBViewPadButton"; }

  // outlets, wired by the scene
  kit::Outlet<kit::VisualEffectView> visualEffectView;
  kit::Outlet<kit::Button> button;
  kit::Outlet<kit::Label> label;

  /// Styles the parts (the scene calls it once the parts have their frames).
  void awakeFromNib();

  bool isSelected() const { return isSelected_; }
  /// Stores the toggle and re-applies its colours (every time, even unchanged).
  void setSelected(bool selected);
  /// The corner radius of the button and the disc as a fraction of their heights.
  double cornerRadiusPercengage() const { return cornerRadiusPercengage_; }
  /// Stores the fraction and re-applies the corners (every time, even unchanged).
  void setCornerRadiusPercengage(double fraction);

 private:
  /// Rounds the button and the disc by `fraction` of their heights.
  void applyCorners(double fraction);

  bool isSelected_ = false;
  double cornerRadiusPercengage_ = 0;
};
