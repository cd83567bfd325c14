#pragma once
// Held for one fuzz input: the console stays silent, and the lines the input logged are
// forgotten when it ends. Kept lines would look like a leak to libFuzzer, which then runs
// a full leak check after every input (a hundred times slower).
#include "kit/foundation/Console.h"

class QuietConsole {
 public:
  QuietConsole() { kit::console::setEcho(false); }
  ~QuietConsole() { kit::console::clearCaptured(); }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;
};
