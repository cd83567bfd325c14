#include "kit/ui/Screen.h"

namespace kit {

Screen& Screen::main() {
  static Screen screen;
  return screen;
}

}  // namespace kit
