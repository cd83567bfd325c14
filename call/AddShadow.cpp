/*
 * Sets the shared tile shadow's four values on the view's layer.
 */
#include "call/AddShadow.h"

void addShadow(kit::View& view) {
  kit::Layer& layer = view.layer();
  layer.setShadowColor(kit::Color::black());
  layer.setShadowRadius(2);
  layer.setShadowOpacity(0.4);
  layer.setShadowOffset({0, 1});
}
