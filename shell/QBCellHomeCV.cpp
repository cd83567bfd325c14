/*
 * Styles the tile card with a rounded black shadow, and turns off clipping on the card, the cell
 * and its content view, any of which would otherwise cut the shadow off.
 */
#include "shell/QBCellHomeCV.h"

void QBCellHomeCV::awakeFromNib() {
  if (auto title = labelTitle.lock()) title->setAdjustsFontSizeToFitWidth(true);
  if (auto card = containerView.lock()) {
    auto& surface = card->layer();
    surface.setShadowColor(kit::Color::black());
    surface.setShadowOffset({0, 3});
    surface.setShadowOpacity(0.6);
    surface.setShadowRadius(3);
    surface.setCornerRadius(kCornerRadius);
    card->setClipsToBounds(false);
  }
  // The card's shadow reaches past the cell's bounds.
  setClipsToBounds(false);
  contentView().setClipsToBounds(false);
}
