#pragma once
// A fresh install, for any test above the kit's foundation: an empty data folder of its
// own, new preferences, English strings, pictures looked up at 3x, the system date and an
// empty console capture. Destruction puts back the data folder the program started with,
// fresh preferences, the picture scale and the date. Model tests hold one (the model stands
// below the UI, so no screen here); the app's screen tests hold it inside their
// AppEnvironment, which also sets up the screen.

#include <filesystem>
#include <optional>

#include "kit/foundation/Console.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Image.h"
#include "tests/support/TempDir.h"

namespace test_support {

class FreshInstall {
 public:
  FreshInstall() {
    previousRoot_ = kit::paths::overrideRoot();
    kit::paths::setOverrideRoot(dataRoot_.path());
    kit::Preferences::resetStandard();
    kit::Strings::main().load("en");
    kit::Image::setResourceScale(3);
    kit::date::setOverride(std::nullopt);
    kit::console::clearCaptured();
  }
  ~FreshInstall() {
    kit::date::setOverride(std::nullopt);
    kit::Image::setResourceScale(3);
    if (previousRoot_) kit::paths::setOverrideRoot(*previousRoot_);
    kit::Preferences::resetStandard();
  }
  FreshInstall(const FreshInstall&) = delete;
  FreshInstall& operator=(const FreshInstall&) = delete;

  /// The install's data folder.
  const std::filesystem::path& dataRoot() const { return dataRoot_.path(); }

 private:
  TempDir dataRoot_{"quibo-install"};
  std::optional<std::filesystem::path> previousRoot_;
};

}  // namespace test_support
