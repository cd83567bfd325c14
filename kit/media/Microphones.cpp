/*
 * Picks the microphone for a recording from process-wide settings held in function-local statics.
 * An installed maker wins outright. After it, QUIBO_MICROPHONE counts only when it names a known
 * choice. Otherwise the default flag picks between the test and the system microphone.
 */
#include "kit/media/Microphones.h"

#include <cstdlib>
#include <string>

#include "kit/media/SdlMicrophone.h"
#include "kit/media/TestMicrophone.h"

namespace kit::media {

namespace {

Microphones::Maker& maker() {
  static Microphones::Maker set;
  return set;
}

bool& testByDefault() {
  static bool useTest = false;
  return useTest;
}

// An unknown name gives nullptr, so make() falls through to the default. "none" is the test
// microphone in its missing condition.
std::unique_ptr<Microphone> named(const std::string& choice) {
  if (choice == "test") return std::make_unique<TestMicrophone>();
  if (choice == "none") return std::make_unique<TestMicrophone>(TestMicrophone::Condition::missing);
  if (choice == "system") return std::make_unique<SdlMicrophone>();
  return nullptr;
}

}  // namespace

std::unique_ptr<Microphone> Microphones::make() {
  if (maker()) return maker()();
  if (const char* variable = std::getenv("QUIBO_MICROPHONE")) {
    if (auto chosen = named(variable)) return chosen;
  }
  return named(testByDefault() ? "test" : "system");
}

void Microphones::setMaker(Maker newMaker) {
  maker() = std::move(newMaker);
}

void Microphones::useTestMicrophoneByDefault(bool useTest) {
  testByDefault() = useTest;
}

}  // namespace kit::media
