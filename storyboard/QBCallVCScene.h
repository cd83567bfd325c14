#pragma once
// The scene "QBCallVC": the default phone call screen, laid out like the phone's own
// incoming call (caller name large in the upper third, the label line under it, the
// reminder and message row above the slide panel near the bottom, the six-button pad in
// the middle once answered, the start and quit hint in the centre). Every outlet view
// carries its outlet's name.

#include <memory>

#include "call/QBCallDefaultVC.h"
#include "kit/ui/Storyboard.h"

class QBCallVCScene {
 public:
  /// Which answer controls the ringing screen shows: the locked phone's slide panel, or
  /// the unlocked phone's answer and decline buttons. The other kind stays in the scene
  /// (its outlets are wired) but hidden.
  enum class Controls { slider, buttons };

  /// The scene's identifier in the "Main" storyboard.
  static constexpr const char* kIdentifier = "QBCallVC";

  /// Registers the scene with `storyboard`.
  static void registerIn(kit::Storyboard& storyboard);
  /// Builds the screen with its views and wired outlets; its view is not loaded yet, so
  /// the creator can still set the delay.
  static std::shared_ptr<QBCallDefaultVC> build(Controls controls = Controls::slider);
};
