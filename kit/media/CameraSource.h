#pragma once
// Where cameras come from. A source lists the cameras it can reach now and opens one for
// capture; an open camera is a stream read on the capture session's worker thread. The
// capture session, the preview and everything above them are the same for every source:
// PipeWire/V4L2 on a real device, the test camera in tests and headless runs.
//
// Screens ask for the cameras with listDevices, which never makes them wait: a source
// whose listing is quick answers at once, one whose listing can block (the Camera portal
// waits for the user's answer) lists on a worker and answers through the main queue.
// Checks that must answer at once, before any screen listed, use knownDevices and
// mayHaveCameras, which neither wait nor ask anyone.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "kit/media/CameraDevice.h"
#include "kit/media/CameraFrame.h"

namespace kit::media {

/// What one read of a stream gives.
struct CameraRead {
  enum class Kind {
    frame,    // a new picture in `frame`
    nothing,  // no picture within the time allowed, or the read was interrupted
    lost,     // the camera is gone (unplugged, taken away); `error` says how
  };
  Kind kind = Kind::nothing;
  CameraFrame frame;
  std::string error;

  static CameraRead picture(CameraFrame frame) { return {Kind::frame, std::move(frame), {}}; }
  static CameraRead none() { return {}; }
  static CameraRead gone(std::string error) { return {Kind::lost, {}, std::move(error)}; }
};

/// An open camera. Reads happen on one worker thread; interrupt() may come from any.
class CameraStream {
 public:
  virtual ~CameraStream() = default;
  /// Waits at most `timeoutSeconds` of real time for the next picture.
  virtual CameraRead read(double timeoutSeconds) = 0;
  /// Makes a read in progress return `nothing` soon (any thread).
  virtual void interrupt() = 0;
};

/// A stream, or why the camera could not be opened.
using CameraOpenResult = std::variant<std::unique_ptr<CameraStream>, std::string>;

class CameraSource : public std::enable_shared_from_this<CameraSource> {
 public:
  using DevicesDone = std::function<void(std::vector<CameraDevice>)>;

  virtual ~CameraSource() = default;
  /// A short name for logs ("test", "v4l2", "pipewire").
  virtual std::string name() const = 0;
  /// The cameras present now, in the source's order. May block for as long as the source
  /// needs (a portal asking the user): screens use listDevices.
  virtual std::vector<CameraDevice> devices() = 0;
  /// Hands the cameras present to `done` on the main thread (main thread). This default
  /// lists in place and answers before returning, for the sources whose listing is quick
  /// (the test camera, whose answer in virtual time must not depend on a thread).
  virtual void listDevices(DevicesDone done) { done(devices()); }
  /// The cameras as far as they are known now, without waiting for anyone (main thread),
  /// for checks that must answer at once (may the picker offer the camera?). A quick
  /// source lists in place. One whose listing can block answers with its last listing,
  /// and lists again in the background when it has none or found none, so a later look
  /// knows; before its first listing it has nothing to say (see mayHaveCameras).
  virtual std::optional<std::vector<CameraDevice>> knownDevices() { return devices(); }
  /// Whether this device shows any way to a camera (a video device node, a camera
  /// daemon's socket, a session bus with a portal behind it), told without opening or
  /// asking anything (main thread). True does not promise a camera: it is the answer for
  /// the time before a source's first listing, and a real listing may still find none.
  virtual bool mayHaveCameras() { return true; }
  /// Opens `device` and starts its pictures (capture worker; may take a while).
  virtual CameraOpenResult open(const CameraDevice& device) = 0;
  /// Whether the user (or the desktop's policy) refused this source the cameras: then no
  /// other source may be tried in its place.
  virtual bool accessRefused() const { return false; }
};

}  // namespace kit::media
