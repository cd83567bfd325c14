#pragma once
// Every model test starts from a fresh install: an empty data folder, a new preferences
// store, English strings, pictures for a scale-3 screen and the system date.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "kit/foundation/Console.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Image.h"
#include "tests/support/TempDir.h"

class ModelTest : public testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = kit::paths::overrideRoot();
    kit::paths::setOverrideRoot(dataRoot_.path());
    kit::Preferences::resetStandard();
    kit::Strings::main().load("en");
    kit::Image::setResourceScale(3);
    kit::date::setOverride(std::nullopt);
    kit::console::clearCaptured();
  }
  void TearDown() override {
    if (previousRoot_) kit::paths::setOverrideRoot(*previousRoot_);
    kit::Preferences::resetStandard();
  }

  kit::Preferences& store() { return kit::Preferences::standard(); }

  /// Writes `text` to `path`, creating folders.
  static void writeFile(const std::filesystem::path& path, const std::string& text = "x") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  /// True when some console line starts with `prefix`.
  static bool consoleHasLineStartingWith(const std::string& prefix) {
    for (const auto& line : kit::console::captured()) {
      if (line.rfind(prefix, 0) == 0) return true;
    }
    return false;
  }

 private:
  test_support::TempDir dataRoot_{"quibo-model"};
  std::optional<std::filesystem::path> previousRoot_;
};
