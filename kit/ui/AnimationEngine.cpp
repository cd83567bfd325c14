#include "kit/ui/AnimationEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Display.h"
#include "kit/ui/FrameRequest.h"
#include "kit/ui/View.h"

namespace kit {

namespace {

using AnimationValue = std::array<double, 6>;

/// The shared completion of one animate() call (or one dissolve or keyframe run).
struct AnimationGroup {
  std::function<void(bool)> completion;
  int live = 0;  // animations of the group still attached to a view
  bool interrupted = false;
  bool completed = false;
  std::vector<std::weak_ptr<ViewAnimations>> views;  // pruned when the group ends

  void finish(bool finished) {
    if (completed) return;
    completed = true;
    auto run = std::move(completion);
    completion = nullptr;
    if (run) run(finished);
  }
  void addView(const std::shared_ptr<ViewAnimations>& animations) {
    if (!views.empty() && views.back().lock() == animations) return;
    views.push_back(animations);
  }
};

struct Transaction {
  AnimationTiming timing;
  std::shared_ptr<AnimationGroup> group;  // null while animations are off
};

struct EngineState {
  std::vector<Transaction> transactions;
  std::multiset<double> runningEnds;  // end times of every attached animation
};

EngineState& state() {
  // Never destroyed: the run loop's dropped entries reach it even while the process exits.
  static auto* engine = new EngineState;
  return *engine;
}

double now() {
  return RunLoop::main().now();
}

/// Registers an animation's end time for as long as the animation exists, so the window
/// knows how long to keep drawing frames.
class RunningSlot {
 public:
  RunningSlot() = default;
  explicit RunningSlot(double end) : it_(state().runningEnds.insert(end)), held_(true) {}
  RunningSlot(RunningSlot&& other) noexcept
      : it_(other.it_), held_(std::exchange(other.held_, false)) {}
  RunningSlot& operator=(RunningSlot&& other) noexcept {
    if (this != &other) {
      release();
      it_ = other.it_;
      held_ = std::exchange(other.held_, false);
    }
    return *this;
  }
  RunningSlot(const RunningSlot&) = delete;
  RunningSlot& operator=(const RunningSlot&) = delete;
  ~RunningSlot() { release(); }

 private:
  void release() {
    if (held_) state().runningEnds.erase(it_);
    held_ = false;
  }
  std::multiset<double>::iterator it_;
  bool held_ = false;
};

enum class Detach { ended, replaced, viewGone };

/// How an animation leaves when something takes its place at `time`: one that already
/// reached its end (its end-of-block turn may not have run yet) finished all the same.
Detach displacedAt(double end, double time) {
  return time >= end ? Detach::ended : Detach::replaced;
}

/// Takes an animation off its group. A replaced animation marks the group unfinished, and
/// when nothing of the group is left on screen its completion runs at once (with false).
void detach(std::shared_ptr<AnimationGroup>& group, Detach how) {
  if (!group) return;
  --group->live;
  if (how == Detach::replaced) {
    group->interrupted = true;
    if (group->live == 0 && !group->completed) {
      RunLoop::main().async([g = group] { g->finish(false); });
    }
  }
  group.reset();
}

}  // namespace

struct PropertyAnimation {
  AnimationValue from{};
  AnimationTiming timing;
  std::shared_ptr<AnimationGroup> group;
  RunningSlot slot;
};

struct KeyframeAnimation {
  std::vector<OpacityKeyframe> keyframes;  // sorted by time, never empty
  double start = 0;
  std::shared_ptr<AnimationGroup> group;
  RunningSlot slot;

  double end() const { return start + keyframes.back().time; }
  /// The opacity at `time` (linear between keyframes, held before the first).
  double valueAt(double time) const {
    double t = time - start;
    if (t <= keyframes.front().time) return keyframes.front().value;
    for (std::size_t i = 1; i < keyframes.size(); ++i) {
      const OpacityKeyframe& a = keyframes[i - 1];
      const OpacityKeyframe& b = keyframes[i];
      if (t > b.time) continue;
      double span = b.time - a.time;
      return span > 0 ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
    }
    return keyframes.back().value;
  }
};

struct Dissolve {
  Image snapshot;
  AnimationTiming timing;
  std::shared_ptr<AnimationGroup> group;
  RunningSlot slot;
};

struct ViewAnimations {
  std::array<std::optional<PropertyAnimation>, kAnimatedPropertyCount> properties;
  std::optional<KeyframeAnimation> keyframes;
  std::optional<Dissolve> dissolve;

  ViewAnimations() = default;
  ViewAnimations(const ViewAnimations&) = delete;
  ViewAnimations& operator=(const ViewAnimations&) = delete;
  // The view is gone: its animations stop, their completions still run at their end.
  ~ViewAnimations() {
    for (auto& property : properties) {
      if (property) detach(property->group, Detach::viewGone);
    }
    if (keyframes) detach(keyframes->group, Detach::viewGone);
    if (dissolve) detach(dissolve->group, Detach::viewGone);
  }

  /// Drops the animations of `group`, wherever they are.
  void drop(const AnimationGroup& group) {
    for (auto& property : properties) {
      if (property && property->group.get() == &group) {
        detach(property->group, Detach::ended);
        property.reset();
      }
    }
    if (keyframes && keyframes->group.get() == &group) {
      detach(keyframes->group, Detach::ended);
      keyframes.reset();
    }
    if (dissolve && dissolve->group.get() == &group) {
      detach(dissolve->group, Detach::ended);
      dissolve.reset();
    }
  }

  /// Drops the animations that are over by `time`.
  void prune(double time) {
    for (auto& property : properties) {
      if (property && property->timing.end() <= time) {
        detach(property->group, Detach::ended);
        property.reset();
      }
    }
    if (keyframes && keyframes->end() <= time) {
      detach(keyframes->group, Detach::ended);
      keyframes.reset();
    }
    if (dissolve && dissolve->timing.end() <= time) {
      detach(dissolve->group, Detach::ended);
      dissolve.reset();
    }
  }
};

namespace {

// ---- easing ----------------------------------------------------------------------------

struct BezierCurve {
  double x1, y1, x2, y2;
};

// The one easing table, indexed by AnimationCurve: the standard cubic-bezier timing curves.
constexpr std::array<BezierCurve, 4> kCurves = {{
    {0.0, 0.0, 1.0, 1.0},    // linear
    {0.42, 0.0, 1.0, 1.0},   // easeIn
    {0.0, 0.0, 0.58, 1.0},   // easeOut
    {0.42, 0.0, 0.58, 1.0},  // easeInOut
}};

/// One coordinate of a cubic Bézier from 0 to 1 with control values p1, p2.
double bezier(double p1, double p2, double s) {
  double u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s) {
  double u = 1 - s;
  return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

/// The curve parameter whose x is `x`: Newton steps, bisection when the slope is flat.
double solveForX(const BezierCurve& curve, double x) {
  double s = x;
  for (int i = 0; i < 8; ++i) {
    double error = bezier(curve.x1, curve.x2, s) - x;
    if (std::abs(error) < 1e-7) return s;
    double slope = bezierSlope(curve.x1, curve.x2, s);
    if (std::abs(slope) < 1e-6) break;
    s -= error / slope;
  }
  double lo = 0, hi = 1;
  s = x;
  for (int i = 0; i < 40; ++i) {
    double value = bezier(curve.x1, curve.x2, s);
    if (std::abs(value - x) < 1e-7) break;
    (value < x ? lo : hi) = s;
    s = (lo + hi) / 2;
  }
  return s;
}

// ---- values ----------------------------------------------------------------------------

AnimationValue encode(const Rect& r) {
  return {r.origin.x, r.origin.y, r.width(), r.height(), 0, 0};
}
AnimationValue encode(Point p) {
  return {p.x, p.y, 0, 0, 0, 0};
}
AnimationValue encode(const Color& c) {
  return {c.r, c.g, c.b, c.a, 0, 0};
}
AnimationValue encode(double v) {
  return {v, 0, 0, 0, 0, 0};
}
AnimationValue encode(const TransformParts& p) {
  return {p.tx, p.ty, p.scaleX, p.scaleY, p.rotation, p.shear};
}
TransformParts partsOf(const AnimationValue& v) {
  return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

PropertyAnimation* runningAnimation(const View& view, AnimatedProperty property);

std::size_t indexOf(AnimatedProperty property) {
  return static_cast<std::size_t>(property);
}

Transaction* openTransaction() {
  auto& transactions = state().transactions;
  return transactions.empty() ? nullptr : &transactions.back();
}

/// The end of a group as the run loop holds it. When the loop drops the entry unrun (a
/// reset: a new clock, and every pending entry gone), the group's timeline is gone too: its
/// animations stop at their end values and the completion is dropped like the loop's other
/// work. Otherwise they would count as running on the new clock until their old end time,
/// and a completion holding its own views would keep them alive for good.
class GroupEnd {
 public:
  explicit GroupEnd(std::shared_ptr<AnimationGroup> group) : group_(std::move(group)) {}
  GroupEnd(const GroupEnd&) = delete;
  GroupEnd& operator=(const GroupEnd&) = delete;
  ~GroupEnd() {
    if (!reached_) abandon();
  }
  /// The end entry ran; the group is in its hands.
  const std::shared_ptr<AnimationGroup>& reach() {
    reached_ = true;
    return group_;
  }

 private:
  void abandon() {
    for (const auto& weak : group_->views) {
      if (auto animations = weak.lock()) animations->drop(*group_);
    }
    group_->views.clear();
    group_->completed = true;
    // Last: the completion's captures may hold views, whose records detach from the group.
    { auto dropped = std::exchange(group_->completion, nullptr); }
    Display::requestFrame();
  }

  std::shared_ptr<AnimationGroup> group_;
  bool reached_ = false;
};

void scheduleEnd(const std::shared_ptr<AnimationGroup>& group, double end) {
  auto ending = std::make_shared<GroupEnd>(group);
  RunLoop::main().after(end - now(), [ending] {
    const std::shared_ptr<AnimationGroup>& reached = ending->reach();
    double time = now();
    for (const auto& weak : reached->views) {
      if (auto animations = weak.lock()) animations->prune(time);
    }
    reached->views.clear();
    Display::requestFrame();  // the final frame shows the model values
    reached->finish(!reached->interrupted);
  });
}

}  // namespace

// ---- AnimationTiming / TransformParts --------------------------------------------------

double AnimationTiming::progress(double time) const {
  if (time <= start) return 0;
  if (duration <= 0) return autoreverse ? 0 : 1;
  double raw = (time - start) / duration;
  if (autoreverse) {
    raw = std::min(raw, 2.0);
    if (raw > 1) raw = 2 - raw;
  } else {
    raw = std::min(raw, 1.0);
  }
  return easedProgress(curve, raw);
}

TransformParts TransformParts::decompose(const AffineTransform& t) {
  TransformParts parts;
  parts.tx = t.tx;
  parts.ty = t.ty;
  parts.scaleX = std::hypot(t.a, t.b);
  parts.rotation = parts.scaleX > 0 ? std::atan2(t.b, t.a) : 0;
  double cosine = std::cos(parts.rotation), sine = std::sin(parts.rotation);
  // The second column split along and across the rotated x axis.
  parts.shear = t.c * cosine + t.d * sine;
  parts.scaleY = -t.c * sine + t.d * cosine;
  return parts;
}

AffineTransform TransformParts::compose() const {
  double cosine = std::cos(rotation), sine = std::sin(rotation);
  return {scaleX * cosine,
          scaleX * sine,
          shear * cosine - scaleY * sine,
          shear * sine + scaleY * cosine,
          tx,
          ty};
}

TransformParts TransformParts::interpolate(const TransformParts& from, const TransformParts& to,
                                           double t) {
  auto mix = [t](double a, double b) { return a + (b - a) * t; };
  double turn = std::remainder(to.rotation - from.rotation, 2 * std::numbers::pi);
  return {mix(from.tx, to.tx),         mix(from.ty, to.ty),      mix(from.scaleX, to.scaleX),
          mix(from.scaleY, to.scaleY), from.rotation + turn * t, mix(from.shear, to.shear)};
}

// ---- model and presentation values -----------------------------------------------------

namespace {

AnimationValue modelValue(const View& view, AnimatedProperty property) {
  switch (property) {
    case AnimatedProperty::bounds:
      return encode(view.bounds());
    case AnimatedProperty::center:
      return encode(view.center());
    case AnimatedProperty::transform:
      return encode(TransformParts::decompose(view.transform()));
    case AnimatedProperty::alpha:
      return encode(view.alpha());
    case AnimatedProperty::backgroundColor:
      return encode(view.backgroundColor());
    case AnimatedProperty::cornerRadius:
      return encode(view.layer().cornerRadius());
  }
  return {};
}

/// The value on screen now, or nothing when the property does not animate now.
std::optional<AnimationValue> animatedValue(const View& view, AnimatedProperty property) {
  const PropertyAnimation* animation = runningAnimation(view, property);
  if (!animation) return std::nullopt;
  double time = now();
  if (time >= animation->timing.end()) return std::nullopt;
  double t = animation->timing.progress(time);
  AnimationValue to = modelValue(view, property);
  if (property == AnimatedProperty::transform) {
    return encode(TransformParts::interpolate(partsOf(animation->from), partsOf(to), t));
  }
  AnimationValue value;
  for (std::size_t i = 0; i < value.size(); ++i) {
    value[i] = animation->from[i] + (to[i] - animation->from[i]) * t;
  }
  return value;
}

AnimationValue presentationValue(const View& view, AnimatedProperty property) {
  if (auto value = animatedValue(view, property)) return *value;
  return modelValue(view, property);
}

PropertyAnimation* runningAnimation(const View& view, AnimatedProperty property) {
  ViewAnimations* animations = AnimationEngine::animationsOf(view);
  if (!animations) return nullptr;
  auto& slot = animations->properties[indexOf(property)];
  return slot ? &*slot : nullptr;
}

}  // namespace

ViewAnimations* AnimationEngine::animationsOf(const View& view) {
  return view.animations_.get();
}

const std::shared_ptr<ViewAnimations>& AnimationEngine::animationsFor(View& view) {
  if (!view.animations_) view.animations_ = std::make_shared<ViewAnimations>();
  return view.animations_;
}

// ---- transactions ----------------------------------------------------------------------

void AnimationEngine::begin(const AnimationTiming& timing, std::function<void(bool)> completion) {
  auto group = std::make_shared<AnimationGroup>();
  group->completion = std::move(completion);
  state().transactions.push_back({timing, std::move(group)});
}

void AnimationEngine::beginWithoutAnimation() {
  state().transactions.push_back({});
}

void AnimationEngine::end() {
  auto& transactions = state().transactions;
  if (transactions.empty()) return;
  Transaction transaction = std::move(transactions.back());
  transactions.pop_back();
  if (transaction.group) scheduleEnd(transaction.group, transaction.timing.end());
}

bool AnimationEngine::restartsUnchanged(const View& view, AnimatedProperty property) {
  Transaction* transaction = openTransaction();
  if (!transaction || !transaction->group) return false;
  const PropertyAnimation* animation = runningAnimation(view, property);
  return animation && now() < animation->timing.end();
}

void AnimationEngine::willChange(View& view, AnimatedProperty property) {
  Transaction* transaction = openTransaction();
  PropertyAnimation* running = runningAnimation(view, property);
  if (!transaction || !transaction->group) {
    if (running) {
      detach(running->group, displacedAt(running->timing.end(), now()));
      animationsOf(view)->properties[indexOf(property)].reset();
    }
    return;
  }
  AnimationValue from = presentationValue(view, property);
  const auto& animations = animationsFor(view);
  auto& slot = animations->properties[indexOf(property)];
  if (slot) {
    // Setting the property twice in one block is one animation, not a replacement.
    bool sameGroup = slot->group == transaction->group;
    detach(slot->group, sameGroup ? Detach::ended : displacedAt(slot->timing.end(), now()));
  }
  slot = PropertyAnimation{from, transaction->timing, transaction->group,
                           RunningSlot(transaction->timing.end())};
  ++transaction->group->live;
  transaction->group->addView(animations);
}

// ---- presentation values ---------------------------------------------------------------

Rect AnimationEngine::presentationBounds(const View& view) {
  AnimationValue v = presentationValue(view, AnimatedProperty::bounds);
  return Rect::make(v[0], v[1], v[2], v[3]);
}

Point AnimationEngine::presentationCenter(const View& view) {
  AnimationValue v = presentationValue(view, AnimatedProperty::center);
  return {v[0], v[1]};
}

AffineTransform AnimationEngine::presentationTransform(const View& view) {
  if (auto value = animatedValue(view, AnimatedProperty::transform)) {
    return partsOf(*value).compose();
  }
  return view.transform();
}

double AnimationEngine::presentationAlpha(const View& view) {
  const ViewAnimations* animations = animationsOf(view);
  if (animations && animations->keyframes) {
    double time = now();
    if (time < animations->keyframes->end()) {
      return std::clamp(animations->keyframes->valueAt(time), 0.0, 1.0);
    }
  }
  return std::clamp(presentationValue(view, AnimatedProperty::alpha)[0], 0.0, 1.0);
}

Color AnimationEngine::presentationBackgroundColor(const View& view) {
  AnimationValue v = presentationValue(view, AnimatedProperty::backgroundColor);
  return {v[0], v[1], v[2], v[3]};
}

double AnimationEngine::presentationCornerRadius(const View& view) {
  return std::max(0.0, presentationValue(view, AnimatedProperty::cornerRadius)[0]);
}

DissolveOverlay AnimationEngine::dissolveOverlay(const View& view) {
  const ViewAnimations* animations = animationsOf(view);
  if (!animations || !animations->dissolve) return {};
  const Dissolve& dissolve = *animations->dissolve;
  double time = now();
  if (time >= dissolve.timing.end()) return {};
  return {&dissolve.snapshot, 1 - dissolve.timing.progress(time)};
}

// ---- whole-view animations -------------------------------------------------------------

void AnimationEngine::startDissolve(View& view, Image snapshot, double duration,
                                    std::function<void(bool)> completion) {
  auto group = std::make_shared<AnimationGroup>();
  group->completion = std::move(completion);
  AnimationTiming timing{now(), std::max(0.0, duration), AnimationCurve::easeInOut, false};
  const auto& animations = animationsFor(view);
  if (animations->dissolve) {
    detach(animations->dissolve->group, displacedAt(animations->dissolve->timing.end(), now()));
  }
  animations->dissolve = Dissolve{std::move(snapshot), timing, group, RunningSlot(timing.end())};
  ++group->live;
  group->addView(animations);
  scheduleEnd(group, timing.end());
  Display::requestFrame();
}

void AnimationEngine::startOpacityKeyframes(View& view, std::vector<OpacityKeyframe> keyframes,
                                            std::function<void(bool)> completion) {
  auto group = std::make_shared<AnimationGroup>();
  group->completion = std::move(completion);
  double start = now();
  if (keyframes.empty()) {
    scheduleEnd(group, start);
    return;
  }
  std::stable_sort(
      keyframes.begin(), keyframes.end(),
      [](const OpacityKeyframe& a, const OpacityKeyframe& b) { return a.time < b.time; });
  const auto& animations = animationsFor(view);
  if (animations->keyframes) {
    detach(animations->keyframes->group, displacedAt(animations->keyframes->end(), start));
  }
  double end = start + keyframes.back().time;
  animations->keyframes = KeyframeAnimation{std::move(keyframes), start, group, RunningSlot(end)};
  ++group->live;
  group->addView(animations);
  scheduleEnd(group, end);
  Display::requestFrame();
}

bool AnimationEngine::running() {
  if (FrameRequest::highestRate() > 0) return true;
  const auto& ends = state().runningEnds;
  return !ends.empty() && now() < *ends.rbegin();
}

void AnimationEngine::prepare() {
  state();
}

// ---- Animation.h -----------------------------------------------------------------------

double easedProgress(AnimationCurve curve, double t) {
  t = std::clamp(t, 0.0, 1.0);
  if (curve == AnimationCurve::linear || t == 0 || t == 1) return t;
  const BezierCurve& bezierCurve = kCurves[static_cast<std::size_t>(curve)];
  return bezier(bezierCurve.y1, bezierCurve.y2, solveForX(bezierCurve, t));
}

bool animationsRunning() {
  return AnimationEngine::running();
}

double animationFrameRate() {
  const auto& ends = state().runningEnds;
  if (!ends.empty() && now() < *ends.rbegin()) return FrameRequest::kFullRate;
  return FrameRequest::highestRate();
}

}  // namespace kit
