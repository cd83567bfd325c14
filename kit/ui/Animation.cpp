#include "kit/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/AnimationEngine.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewRenderer.h"

namespace kit {

namespace {

/// Closes the transaction it opened even if the changes return early.
class TransactionScope {
 public:
  TransactionScope(const AnimationTiming& timing, std::function<void(bool)> completion) {
    AnimationEngine::begin(timing, std::move(completion));
  }
  TransactionScope() { AnimationEngine::beginWithoutAnimation(); }
  ~TransactionScope() { AnimationEngine::end(); }
  TransactionScope(const TransactionScope&) = delete;
  TransactionScope& operator=(const TransactionScope&) = delete;
};

/// Durations and delays that are negative or not numbers count as 0.
double nonNegative(double seconds) {
  return std::isfinite(seconds) ? std::max(0.0, seconds) : 0;
}

}  // namespace

void animate(double duration, const std::function<void()>& changes,
             std::function<void(bool finished)> completion, AnimationOptions options) {
  AnimationTiming timing{RunLoop::main().now() + nonNegative(options.delay), nonNegative(duration),
                         options.curve, options.autoreverse};
  TransactionScope scope(timing, std::move(completion));
  if (changes) changes();
}

void performWithoutAnimation(const std::function<void()>& changes) {
  TransactionScope scope;
  if (changes) changes();
}

void transitionCrossDissolve(View& view, double duration, const std::function<void()>& changes,
                             std::function<void(bool finished)> completion) {
  // Fade from what the next frame would show: a view laid out only at the next frame
  // (a screen put up this turn) would otherwise be pictured unarranged.
  view.layoutIfNeeded();
  std::optional<Image> before = ViewRenderer::snapshot(view, Screen::main().scale());
  std::weak_ptr<View> alive = view.weak_from_this();
  bool owned = !alive.expired();
  performWithoutAnimation(changes);
  if (owned && alive.expired()) before.reset();  // the changes released the view
  if (!before) {
    // Nothing was drawn before (an empty view): there is nothing to fade from.
    animate(duration, {}, std::move(completion));
    return;
  }
  AnimationEngine::startDissolve(view, std::move(*before), nonNegative(duration),
                                 std::move(completion));
}

void animateOpacityKeyframes(View& view, std::vector<OpacityKeyframe> keyframes,
                             std::function<void(bool finished)> completion) {
  AnimationEngine::startOpacityKeyframes(view, std::move(keyframes), std::move(completion));
}

}  // namespace kit
