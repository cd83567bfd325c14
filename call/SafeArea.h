#pragma once
// The insets a call screen keeps clear (status bar, home indicator): its window's once it
// is in one, the screen's before, so a screen can read them while it loads.

#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

/// The safe-area insets for `view`.
inline kit::EdgeInsets safeAreaInsets(const kit::View& view) {
  if (auto* window = view.window()) return window->safeAreaInsets();
  return kit::Screen::main().safeAreaInsets();
}
