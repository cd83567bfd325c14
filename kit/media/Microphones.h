#pragma once
// Which microphone a recording uses. Chosen, first match wins, by
//   1. a maker set in code (tests, benchmarks),
//   2. the environment variable QUIBO_MICROPHONE,
//   3. the default: the system's microphone, or the test microphone once the headless
//      backend asked for it (useTestMicrophoneByDefault),
// where the named choices are "test" (the built-in test microphone), "none" (no microphone
// at all) and "system" (SDL's audio capture). Nothing is opened until a recording starts.

#include <functional>
#include <memory>

#include "kit/media/Microphone.h"

namespace kit::media {

class Microphones {
 public:
  using Maker = std::function<std::unique_ptr<Microphone>()>;
  /// A new microphone of the current choice (main thread).
  static std::unique_ptr<Microphone> make();
  /// Uses `maker` from now on, over every other choice; empty returns to the others.
  static void setMaker(Maker maker);
  /// Makes the test microphone the default (the headless backend).
  static void useTestMicrophoneByDefault(bool useTest);
};

}  // namespace kit::media
