#pragma once
// A timer on a run loop, owned through this handle: destroying the handle or calling
// invalidate() cancels it, so a timer can never outlive what it serves.

#include <functional>
#include <memory>

#include "kit/foundation/RunLoop.h"

namespace kit {

class Timer {
 public:
  enum class Repeat { once, repeating };

  /// An empty handle (no timer).
  Timer() = default;
  /// Schedules `tick` every `interval` seconds (first tick after one interval), or once.
  Timer(double interval, Repeat repeat, std::function<void()> tick,
        RunLoop& loop = RunLoop::main());
  ~Timer();
  Timer(Timer&& other) noexcept;
  Timer& operator=(Timer&& other) noexcept;
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  /// A repeating timer on the main loop.
  static Timer repeating(double interval, std::function<void()> tick);
  /// A one-shot timer on the main loop.
  static Timer once(double delay, std::function<void()> tick);

  /// Stops the timer; it will not fire again.
  void invalidate();
  /// True while the timer is scheduled (a fired one-shot timer is no longer valid).
  bool isValid() const;

 private:
  std::shared_ptr<RunLoop::Entry> entry_;
};

}  // namespace kit
