// The crash-safety test's writer: stores generation after generation of the preferences
// and of one saved file, each complete, until it is killed. It goes on from the generation
// the preferences hold, so generations only grow across kills.
//
//   kit_crash_writer FOLDER
#include <cstdint>
#include <filesystem>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Preferences.h"
#include "tests/support/CrashSafetyContent.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path folder = argv[1];
  kit::console::setEcho(false);
  kit::Preferences preferences(folder / "preferences.json");
  std::int64_t generation = preferences.integer("generation");
  for (;;) {
    ++generation;
    preferences.setObjects({{"generation", generation},
                            {"text", crash_safety::preferenceText(generation)}});
    if (kit::fs::writeAtomically(folder / "saved.txt", crash_safety::savedFile(generation))) {
      return 1;
    }
  }
}
