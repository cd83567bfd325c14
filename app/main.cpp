// Quibo's entry point. Until the screens exist it prints what it is and where its data lives.
#include <cstdio>
#include <cstring>
#include <string>

#include "BuildInfo.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Paths.h"

int main(int argc, char** argv) {
  kit::paths::setApplicationName("quibo3");
  kit::Bundle::main().configure({build_info::kSourceResources, build_info::kInstallResources},
                                build_info::kVersion, build_info::kBuild);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quibo %s (%s)\n", build_info::kVersion, build_info::kBuild);
      return 0;
    }
  }
  std::printf("Quibo %s: the call screens are still being built.\n", build_info::kVersion);
  std::printf("settings: %s\n", kit::paths::configDirectory().c_str());
  std::printf("data:     %s\n", kit::paths::dataDirectory().c_str());
  return 0;
}
