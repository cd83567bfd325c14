#pragma once
// What a slide control tells the view that owns it.

class SlideToControl;

class SlideToControlDelegate {
 public:
  virtual ~SlideToControlDelegate() = default;
  /// The thumb reached the end of the track (once per completed slide).
  virtual void slideToControlDidComplete(SlideToControl& control) = 0;
};
