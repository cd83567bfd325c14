// Shared entry point of every test program: each test process gets its own empty data
// folder, the source tree's resources, English strings and a quiet console.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BuildInfo.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Paths.h"
#include "tests/support/TempDir.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  static test_support::TempDir dataRoot("quibo-test");
  kit::paths::setApplicationName("quibo3");
  kit::paths::setOverrideRoot(dataRoot.path());
  kit::Bundle::main().configure({build_info::kSourceResources}, build_info::kVersion,
                                build_info::kBuild);
  setenv("LANG", "en_US.UTF-8", 1);
  kit::console::setEcho(std::getenv("QUIBO_TEST_ECHO") != nullptr);
  return RUN_ALL_TESTS();
}
