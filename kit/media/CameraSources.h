#pragma once
// Which camera source the app uses. Chosen, first match wins, by
//   1. a source set in code (tests),
//   2. the environment variable QUIBO_CAMERA,
//   3. the preference "kit.camera.source",
//   4. the default: the system's cameras, or the test camera once the headless backend
//      asked for it (useTestCameraByDefault),
// where the named choices are "test" (the built-in test camera), "none" (no camera at all)
// "system" (the device's own cameras: PipeWire's, else V4L2 webcams), and "pipewire" or
// "v4l2" for one of those alone. Nothing is opened until a camera view asks: no camera
// library is loaded at start-up.

#include <memory>
#include <optional>
#include <string>

#include "kit/media/CameraSource.h"

namespace kit::media {

class CameraSources {
 public:
  /// The source to use now (main thread). The same object while the choice stays the same.
  static std::shared_ptr<CameraSource> current();
  /// Uses `source` from now on, over every other choice; null returns to the others.
  static void setCurrent(std::shared_ptr<CameraSource> source);
  /// Makes the test camera the default (the headless backend: scripts and tests see the
  /// same picture on every machine).
  static void useTestCameraByDefault(bool useTestCamera);
  /// The source a choice names; nothing for an unknown name.
  static std::shared_ptr<CameraSource> named(const std::string& choice);
};

}  // namespace kit::media
