#pragma once
// The app's prominent action button (the home screen's call button): a rounded pill whose
// soft shadow takes the button's own colour, with a title that shrinks to fit.

#include "kit/ui/Button.h"

class QBButtonAdd : public kit::Button {
 public:
  static constexpr double kCornerRadius = 12;
  static constexpr double kTitleSideInset = 8;

  using kit::Button::Button;
  std::string className() const override { return "QBButtonAdd"; }

  /// Applies the look; call once the scene has set the background colour.
  void awakeFromNib();
};
