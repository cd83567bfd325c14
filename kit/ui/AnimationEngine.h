#pragma once
// The machinery behind Animation.h. animate() opens a transaction; a view setter called
// while one is open asks the engine to record an animation of that property from the value
// on screen. A view keeps its running animations in a small record (ViewAnimations) that
// dies with it, so an animation can never reach a destroyed view. Presentation values are
// computed from the run loop's clock whenever they are read; nothing ticks.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Animation.h"

namespace kit {

class View;

/// The view properties that animate through a transaction.
enum class AnimatedProperty : std::size_t {
  bounds,
  center,
  transform,
  alpha,
  backgroundColor,
  cornerRadius,
};
inline constexpr std::size_t kAnimatedPropertyCount = 6;

/// Running animations of one view (defined in AnimationEngine.cpp).
struct ViewAnimations;

/// When an animation moves and along which curve.
struct AnimationTiming {
  double start = 0;  // run-loop time the motion starts (after any delay)
  double duration = 0;
  AnimationCurve curve = AnimationCurve::easeInOut;
  bool autoreverse = false;

  /// The run-loop time the animation is over.
  double end() const { return start + duration * (autoreverse ? 2 : 1); }
  /// Eased progress from the start value (0) to the new value (1) at `now`.
  double progress(double now) const;
};

/// A translation, scale, rotation and shear read out of an affine transform, so that a
/// rotation animates as a rotation (matrix interpolation would shrink it through the middle).
struct TransformParts {
  double tx = 0, ty = 0, scaleX = 1, scaleY = 1, rotation = 0, shear = 0;

  static TransformParts decompose(const AffineTransform& transform);
  AffineTransform compose() const;
  /// The parts `t` of the way from `from` to `to`, turning the short way round.
  static TransformParts interpolate(const TransformParts& from, const TransformParts& to, double t);
};

/// A snapshot fading out over a view's new content.
struct DissolveOverlay {
  const Image* image = nullptr;
  double opacity = 0;
};

class AnimationEngine {
 public:
  // transactions (animate() and performWithoutAnimation())
  /// Opens a transaction: setters called until end() animate with `timing`.
  static void begin(const AnimationTiming& timing, std::function<void(bool)> completion);
  /// Opens a transaction in which setters do not animate.
  static void beginWithoutAnimation();
  /// Closes the innermost transaction and schedules its completion at its end time.
  static void end();

  // called by View and Layer setters
  /// True when setting `property` to its current value must still go through: an open
  /// transaction restarts a running animation from what is on screen, as a new one would.
  static bool restartsUnchanged(const View& view, AnimatedProperty property);
  /// Before a setter changes `property`: records an animation from the value on screen
  /// inside a transaction, or stops a running one outside.
  static void willChange(View& view, AnimatedProperty property);

  // presentation values (model values when nothing runs)
  static Rect presentationBounds(const View& view);
  static Point presentationCenter(const View& view);
  static AffineTransform presentationTransform(const View& view);
  static double presentationAlpha(const View& view);
  static Color presentationBackgroundColor(const View& view);
  static double presentationCornerRadius(const View& view);
  /// The cross-dissolve snapshot to draw over `view` now, if one is fading.
  static DissolveOverlay dissolveOverlay(const View& view);

  // whole-view animations
  /// Fades `snapshot` out over `view` (replacing a dissolve still running).
  static void startDissolve(View& view, Image snapshot, double duration,
                            std::function<void(bool)> completion);
  /// Drives `view`'s drawn opacity through the keyframes (replacing ones still running).
  static void startOpacityKeyframes(View& view, std::vector<OpacityKeyframe> keyframes,
                                    std::function<void(bool)> completion);

  /// True while any animation moves (or a FrameRequest wants frames).
  static bool running();

  // records
  /// Views call this first, so that the engine's state outlives even static views.
  static void prepare();
  /// The view's animation record, or null when it never animated.
  static ViewAnimations* animationsOf(const View& view);
  /// The view's animation record, created on first use.
  static const std::shared_ptr<ViewAnimations>& animationsFor(View& view);
};

}  // namespace kit
