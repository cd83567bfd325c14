// Quibo's entry point. Until the screens exist it prints what it is and where its data lives.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BuildInfo.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Paths.h"
#include "model/QBRingtone.h"

namespace {

void printHelp() {
  std::printf(
      "usage: quibo [--data-dir DIR] [--version] [--help]\n"
      "  --data-dir DIR  keep settings and files below DIR (also: QUIBO_DATA_DIR=DIR)\n"
      "  --version       print the version and build number\n");
}

}  // namespace

int main(int argc, char** argv) {
  kit::paths::setApplicationName("quibo3");
  if (const char* dir = std::getenv("QUIBO_DATA_DIR"); dir && *dir) {
    kit::paths::setOverrideRoot(dir);
  }
  kit::Bundle::main().configure({build_info::kSourceResources, build_info::kInstallResources},
                                build_info::kVersion, build_info::kBuild);
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quibo %s (%s)\n", build_info::kVersion, build_info::kBuild);
      return 0;
    }
    if (std::strcmp(argv[i], "--help") == 0) {
      printHelp();
      return 0;
    }
    if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
      kit::paths::setOverrideRoot(argv[++i]);
      continue;
    }
    std::fprintf(stderr, "quibo: unknown argument %s\n", argv[i]);
    printHelp();
    return 2;
  }
  QBRingtone::setupDefaults();
  std::printf("Quibo %s: the call screens are still being built.\n", build_info::kVersion);
  std::printf("settings: %s\n", kit::paths::configDirectory().c_str());
  std::printf("data:     %s\n", kit::paths::dataDirectory().c_str());
  std::printf("ringtone: %s\n", QBRingtone::current().name.value_or("").c_str());
  return 0;
}
