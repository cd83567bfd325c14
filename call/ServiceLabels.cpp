/*
 * Builds the ringing status text from the current style's call kind and a service name, and
 * restyles a label to the light answered look.
 */
#include "call/ServiceLabels.h"

#include "kit/foundation/Strings.h"
#include "model/QBTheme.h"

std::string serviceCallingStatus(const std::string& service) {
  const std::string kind = kit::L(QBTheme::current().isVideo() ? "t_video" : "t_audio");
  return kind + " " + service + "...";
}

void makeLight(kit::Label& label) {
  label.setFont(kit::Font::system(label.font().size, kit::FontWeight::light));
  label.setShadowOffset({0, 0});
}
