#pragma once
// The desktop's Camera portal (org.freedesktop.portal.Camera over the session bus): how a
// sandboxed or phone app is let to the cameras. AccessCamera asks the user once (the
// desktop remembers the answer); OpenPipeWireRemote then hands over a PipeWire connection
// that shows only the cameras.
//
// Spoken to with GDBus on a connection of its own, so the portal's answer is read here
// without a main loop. Nothing touches the bus before `sessionBusAvailable` said there is
// one: without it GLib would try to start one.

#include <memory>
#include <string>

#include "kit/foundation/FileDescriptor.h"

namespace kit::media {

class CameraPortal {
 public:
  enum class Outcome {
    remote,    // access granted; `remote` is the PipeWire connection
    noPortal,  // no bus, or nothing there answers for the Camera portal
    denied,    // the user (or the desktop's policy) said no
    failed,    // the portal answered with an error or not in time; `error` says which
  };
  struct Result {
    Outcome outcome = Outcome::failed;
    std::shared_ptr<FileDescriptor> remote;
    std::string error;
  };

  enum class Presence { present, absent, unknown };

  /// Whether the process has a session bus to ask (its address in the environment, or
  /// the bus socket in XDG_RUNTIME_DIR).
  static bool sessionBusAvailable();
  /// The portal's IsCameraPresent: whether the desktop sees any camera. Reading it asks
  /// the user nothing, so a look for cameras can end here on a device without one.
  /// `unknown` without a bus or portal, or when the portal does not answer in
  /// `timeoutSeconds` (any thread; blocks).
  static Presence cameraPresence(double timeoutSeconds);
  /// Asks for the cameras and opens the PipeWire remote, waiting at most `timeoutSeconds`
  /// for each answer (any thread; blocks).
  static Result openPipeWireRemote(double timeoutSeconds);
};

}  // namespace kit::media
