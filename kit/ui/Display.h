#pragma once
// Whether anything on screen changed since the window last drew a frame, and how much.
//
// Views ask for a frame with requestFrame(): the window then compares every view's drawn
// state with the last frame's and redraws only what differs (DamageTracker.h). markDirty()
// is for a change the views cannot describe (the whole screen is drawn again). An idle
// screen draws nothing.

namespace kit {

class Display {
 public:
  /// Asks for a new frame; the views' own state tells what changed.
  static void requestFrame();
  /// Asks for a new frame that redraws the whole screen.
  static void markDirty();
  /// True when a frame was asked for since the last clear().
  static bool isDirty();
  /// True when the whole screen must be drawn again.
  static bool isWholeScreenDirty();
  /// Called by the window after it drew a frame.
  static void clear();
};

}  // namespace kit
