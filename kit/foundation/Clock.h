#pragma once
// Monotonic time in seconds. The app runs on SteadyClock; tests drive a VirtualClock
// so that nothing ever waits on real time.

#include <atomic>

namespace kit {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since an arbitrary fixed origin; never goes backwards.
  virtual double now() const = 0;
};

/// The real monotonic clock (std::chrono::steady_clock).
class SteadyClock final : public Clock {
 public:
  double now() const override;
};

/// A clock that moves only when told to; starts at 0.
class VirtualClock final : public Clock {
 public:
  double now() const override { return now_.load(); }
  /// Moves the clock to `seconds`; earlier values are ignored (time never goes back).
  void set(double seconds);

 private:
  std::atomic<double> now_{0.0};
};

}  // namespace kit
