#pragma once
// A view that animates by itself (a spinning activity indicator, a shimmer) holds a
// FrameRequest while it moves: as long as one exists, animationsRunning() is true and the
// window keeps drawing frames. Destroying the handle ends the request. A request names the
// frames per second it needs; the window draws at the highest rate asked for.

namespace kit {

class FrameRequest {
 public:
  static constexpr double kFullRate = 60;

  /// Starts asking for `framesPerSecond` frames a second.
  explicit FrameRequest(double framesPerSecond = kFullRate);
  ~FrameRequest();
  FrameRequest(const FrameRequest&) = delete;
  FrameRequest& operator=(const FrameRequest&) = delete;

  /// How many requests exist now.
  static int activeCount();
  /// The highest rate of the requests that exist now; 0 when there are none.
  static double highestRate();

 private:
  double rate_;
};

}  // namespace kit
