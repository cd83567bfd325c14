#pragma once
// Timed animations of view properties, driven by the main run loop's clock (so tests in
// virtual time can read a value at t = 0.1 s and at the end).
//
// animate(duration, changes, completion): property changes made inside `changes` (frame,
// bounds, center, alpha, transform, background colour, corner radius, and frames set by
// layoutIfNeeded()) take their model values at once; the drawn (presentation) values move
// from what was on screen to the new values over `duration` after `delay`, along the
// curve. The completion runs once, on the main loop: with true when the animation ran to
// its end, with false when a newer animation of the same property replaced it (or the
// property was set again outside an animation, which stops the old one where it is).
// docs/animation.md describes the engine.

#include <functional>
#include <vector>

namespace kit {

class View;

enum class AnimationCurve { linear, easeIn, easeOut, easeInOut };

struct AnimationOptions {
  double delay = 0;
  AnimationCurve curve = AnimationCurve::easeInOut;
  /// Runs forward, then back to the start value; the model value stays at the new value.
  bool autoreverse = false;
  /// Touches still reach the animated views (they always do here; kept for clarity).
  bool allowUserInteraction = false;
};

/// Animates the property changes made in `changes`.
void animate(double duration, const std::function<void()>& changes,
             std::function<void(bool finished)> completion = {}, AnimationOptions options = {});
/// Runs `changes` with animations switched off (even inside an animate() block).
void performWithoutAnimation(const std::function<void()>& changes);
/// Changes `view`'s content in `changes` and cross-dissolves from the old look to the new.
/// The changes themselves are not animated.
void transitionCrossDissolve(View& view, double duration, const std::function<void()>& changes,
                             std::function<void(bool finished)> completion = {});

struct OpacityKeyframe {
  double time;   // seconds from the start
  double value;  // opacity at that time
};
/// Animates `view`'s drawn opacity through the keyframes (linear between them); the model
/// alpha is left as it is, so the view returns to it afterwards.
void animateOpacityKeyframes(View& view, std::vector<OpacityKeyframe> keyframes,
                             std::function<void(bool finished)> completion = {});

/// The easing curve's progress for a linear fraction t in 0..1.
double easedProgress(AnimationCurve curve, double t);
/// True while any animation (or continuously animating view) needs frames.
bool animationsRunning();
/// Frames per second the running animations need: 60 while a block, keyframes or a
/// dissolve runs, else the highest rate a FrameRequest asked for; 0 when nothing runs.
double animationFrameRate();

}  // namespace kit
