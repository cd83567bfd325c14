#pragma once
// Whether anything on screen changed since the window last drew a frame. Every setter
// that changes what is drawn marks the display dirty; the window draws a frame only when
// it is dirty or an animation runs, then clears it. An idle screen draws nothing.

namespace kit {

class Display {
 public:
  /// Asks for a new frame (something drawn changed).
  static void markDirty();
  /// True when something changed since the last clear().
  static bool isDirty();
  /// Called by the window after it drew a frame.
  static void clear();
};

}  // namespace kit
