#pragma once
// One finger (or the mouse) on the screen, in window points.

#include "kit/graphics/Geometry.h"

namespace kit {

class View;

enum class TouchPhase { began, moved, ended, cancelled };

struct Touch {
  int id = 0;
  TouchPhase phase = TouchPhase::began;
  Point windowLocation;
  Point previousWindowLocation;
  /// Run-loop time of this event, in seconds.
  double timestamp = 0;
  /// The view the touch began in (set by the window's hit test).
  View* view = nullptr;

  /// The location in `view`'s own coordinates.
  Point locationIn(const View& view) const;
  /// The previous location in `view`'s own coordinates.
  Point previousLocationIn(const View& view) const;
};

}  // namespace kit
