/*
 * Applies the pill look; the shadow copies the background colour at the moment of this call, and a
 * later colour change does not follow it.
 */
#include "shell/QBButtonAdd.h"

void QBButtonAdd::awakeFromNib() {
  auto& surface = layer();
  surface.setShadowColor(backgroundColor());
  surface.setShadowOffset({0, 2});
  surface.setShadowRadius(3);
  surface.setShadowOpacity(0.5);
  surface.setCornerRadius(kCornerRadius);
  titleLabel().setAdjustsFontSizeToFitWidth(true);
  setTitleEdgeInsets({0, kTitleSideInset, 0, kTitleSideInset});
}
