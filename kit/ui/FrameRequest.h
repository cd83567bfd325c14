#pragma once
// A view that animates by itself (a spinning activity indicator, a shimmer) holds a
// FrameRequest while it moves: as long as one exists, animationsRunning() is true and the
// window keeps drawing frames. Destroying the handle ends the request.

namespace kit {

class FrameRequest {
 public:
  /// Starts asking for frames.
  FrameRequest();
  ~FrameRequest();
  FrameRequest(const FrameRequest&) = delete;
  FrameRequest& operator=(const FrameRequest&) = delete;

  /// How many requests exist now.
  static int activeCount();
};

}  // namespace kit
