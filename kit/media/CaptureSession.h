#pragma once
// A running camera: opens one device of a camera source and hands its pictures to a
// preview (a VideoFrameSink), converted and scaled to the size the preview draws them at.
//
// Threads: startRunning() returns at once; a worker thread opens the device (which can
// take a good part of a second on real hardware), reads its pictures, converts each one
// and queues it to the main run loop, where it reaches the sink. At most one picture
// waits for the main thread: a newer one replaces it, so a busy screen never builds a
// backlog and always shows the newest picture. The first picture appears when it
// arrives; until then the preview keeps what it showed.
//
// Failures are console lines, never exceptions: a device that cannot be opened
// ("Cannot open camera <name>: <why>"), and one that goes away while in use ("Camera
// <name> stopped: <why>"), after which the preview keeps its last picture.

#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "kit/graphics/Image.h"
#include "kit/graphics/VideoFrameSink.h"
#include "kit/media/CameraSource.h"

namespace kit::media {

/// Sees every picture of a session on its capture worker (a movie recorder), then the end.
class CameraFrameObserver {
 public:
  virtual ~CameraFrameObserver() = default;
  /// A new picture (capture worker).
  virtual void cameraFrame(const CameraFrame& frame) = 0;
  /// No more pictures will come: the session stopped, failed or lost its camera, or the
  /// observer was replaced (capture worker, or the main thread when the worker is done).
  virtual void cameraEnded() = 0;
};

class CaptureSession {
 public:
  enum class State {
    idle,      // not started
    starting,  // the worker is opening the device
    running,   // pictures are arriving
    failed,    // the device could not be opened
    lost,      // the device went away while in use
    stopped,   // stopRunning() was called
  };

  CaptureSession(std::shared_ptr<CameraSource> source, CameraDevice device);
  /// Stops the worker (waits for it to finish its current read).
  ~CaptureSession();
  CaptureSession(const CaptureSession&) = delete;
  CaptureSession& operator=(const CaptureSession&) = delete;

  /// The camera this session captures.
  const CameraDevice& device() const { return device_; }
  /// Where pictures go; held weakly, so a preview that goes away just stops receiving.
  void setPreviewSink(std::weak_ptr<VideoFrameSink> sink);

  /// Opens the device on a worker and starts delivering pictures (main thread). Once only.
  void startRunning();
  /// Stops capture; pictures still on their way are dropped (main thread).
  void stopRunning();
  /// True from startRunning() until stopRunning(), a failure or the device's loss.
  bool isRunning() const;
  State state() const;
  /// Pictures handed to the preview so far.
  int framesDelivered() const;

  /// The next picture at the camera's own size, on the main thread; nothing when capture
  /// stops or fails before one arrives.
  void captureStill(std::function<void(std::optional<Image>)> completion);

  /// Hands every picture to `observer` from now on (held weakly; null removes it). A
  /// replaced observer hears cameraEnded().
  void setFrameObserver(std::weak_ptr<CameraFrameObserver> observer);

  struct Core;  // what the worker and the main thread share

 private:
  std::shared_ptr<CameraSource> source_;
  CameraDevice device_;
  std::shared_ptr<Core> core_;
  std::thread worker_;
};

}  // namespace kit::media
