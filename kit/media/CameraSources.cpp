/*
 * Chooses the process's camera source. A source set with setCurrent wins. Otherwise a name is
 * taken from the QUIBO_CAMERA environment variable, then the kit.camera.source preference, then
 * the test or system default. That name is turned into a source, which is cached until the chosen
 * name changes.
 */
#include "kit/media/CameraSources.h"

#include <cstdlib>
#include <mutex>

#include "kit/foundation/Console.h"
#include "kit/foundation/Preferences.h"
#include "kit/media/PipeWireCameraSource.h"
#include "kit/media/SystemCameraSource.h"
#include "kit/media/TestCameraSource.h"
#include "kit/media/V4l2CameraSource.h"

namespace kit::media {

namespace {

/// A source without cameras.
class NoCameraSource : public CameraSource {
 public:
  std::string name() const override { return "none"; }
  std::vector<CameraDevice> devices() override { return {}; }
  bool mayHaveCameras() override { return false; }
  CameraOpenResult open(const CameraDevice&) override { return std::string("there is no camera"); }
};

struct Choice {
  std::shared_ptr<CameraSource> forced;
  bool testByDefault = false;
  std::string lastName;  // the named choice `cached` was made for
  std::shared_ptr<CameraSource> cached;
};

Choice& choice() {
  static Choice state;
  return state;
}

std::string chosenName() {
  if (const char* fromEnvironment = std::getenv("QUIBO_CAMERA");
      fromEnvironment && *fromEnvironment) {
    return fromEnvironment;
  }
  if (auto fromPreferences = Preferences::standard().string("kit.camera.source")) {
    return *fromPreferences;
  }
  return choice().testByDefault ? "test" : "system";
}

}  // namespace

std::shared_ptr<CameraSource> CameraSources::named(const std::string& name) {
  // Each call makes a new source, except "system", which comes from
  // SystemCameraSource::standard(); an unknown name gives null.
  if (name == "test") return std::make_shared<TestCameraSource>();
  if (name == "none") return std::make_shared<NoCameraSource>();
  if (name == "system") return SystemCameraSource::standard();
  if (name == "pipewire") return std::make_shared<PipeWireCameraSource>();
  if (name == "v4l2") return std::make_shared<V4l2CameraSource>();
  return nullptr;
}

std::shared_ptr<CameraSource> CameraSources::current() {
  Choice& state = choice();
  if (state.forced) return state.forced;
  std::string name = chosenName();
  // While the chosen name stays the same, every call returns the same source object.
  if (state.cached && state.lastName == name) return state.cached;
  auto source = named(name);
  if (!source) {
    console::log("Unknown camera source \"" + name + "\"; using the system's cameras");
    source = named("system");
  }
  // The unknown name itself is remembered, so its warning is logged once per change of name, not
  // on every call.
  state.lastName = name;
  state.cached = source;
  return source;
}

void CameraSources::setCurrent(std::shared_ptr<CameraSource> source) {
  // Passing null ends the forcing and returns to the named choice.
  choice().forced = std::move(source);
}

void CameraSources::useTestCameraByDefault(bool useTestCamera) {
  choice().testByDefault = useTestCamera;
}

}  // namespace kit::media
