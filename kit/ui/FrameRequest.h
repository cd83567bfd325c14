#pragma once
// A view that animates by itself (a spinning activity indicator, a shimmer) holds a
// FrameRequest while it moves: as long as one exists, animationsRunning() is true and the
// window keeps drawing frames. Destroying the handle ends the request. A request names the
// frames per second it needs; the window draws at the highest rate asked for.
//
// A request may also say when its frames are wanted at all (`wanted`): a shimmer whose
// caption has faded out, or that sits in a hidden panel, still runs its clock but shows
// nothing new, so the window need not wake for it. The condition is asked whenever the
// window decides whether to draw; it must be cheap and must not change the view tree.

#include <functional>

namespace kit {

class FrameRequest {
 public:
  static constexpr double kFullRate = 60;

  /// Starts asking for `framesPerSecond` frames a second.
  explicit FrameRequest(double framesPerSecond = kFullRate);
  /// Asks for `framesPerSecond` frames a second while `wanted()` is true.
  FrameRequest(double framesPerSecond, std::function<bool()> wanted);
  ~FrameRequest();
  FrameRequest(const FrameRequest&) = delete;
  FrameRequest& operator=(const FrameRequest&) = delete;

  /// How many requests exist now (wanted or not).
  static int activeCount();
  /// The highest rate of the requests whose frames are wanted now; 0 when there are none.
  static double highestRate();

 private:
  double rate_;
  std::function<bool()> wanted_;
};

}  // namespace kit
