#pragma once
// A plain view with a faint light grey glow all around, lifting a panel off the page.

#include "kit/ui/View.h"

class QBShadowView : public kit::View {
 public:
  using kit::View::View;
  std::string className() const override { return "QBShadowView"; }

  /// Applies the look.
  void awakeFromNib();
};
