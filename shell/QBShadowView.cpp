/*
 * Gives the view a soft light grey shadow, centred, that may spill past its bounds.
 */
#include "shell/QBShadowView.h"

void QBShadowView::awakeFromNib() {
  auto& surface = layer();
  surface.setShadowColor(kit::Color::lightGray());
  surface.setShadowRadius(4);
  surface.setShadowOpacity(0.3);
  surface.setShadowOffset({0, 0});
  setClipsToBounds(false);
}
