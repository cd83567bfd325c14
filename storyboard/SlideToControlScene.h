#pragma once
// The interface file "SlideToControl": the content of a slide control (a blurred pill
// track, the shimmer view that hosts the caption right of the thumb, the white circular
// thumb with its handset icon, and the thumb's leading constraint), wired to the
// control's outlets.

#include <memory>

#include "call/SlideToControl.h"

class SlideToControlScene {
 public:
  /// The size the content is drawn at; the control resizes it to its own bounds.
  static constexpr kit::Size kDesignSize{300, 72};

  /// Makes the interface file the one every SlideToControl loads (safe to call again).
  static void install();
  /// Builds the content for `owner`, wires its outlets and returns the content view.
  static std::shared_ptr<kit::View> load(SlideToControl& owner);
};
