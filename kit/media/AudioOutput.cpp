/*
 * Holds one process-wide AudioOutput behind a mutex. current() creates an SdlAudioOutput the first
 * time none is installed, and install replaces whatever is held.
 */
#include "kit/media/AudioOutput.h"

#include <mutex>

#include "kit/media/SdlAudioOutput.h"

namespace kit::media {
namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<AudioOutput> output;
};

Installed& installed() {
  static Installed state;
  return state;
}

}  // namespace

std::shared_ptr<AudioOutput> AudioOutput::current() {
  Installed& state = installed();
  std::lock_guard lock(state.mutex);
  // Creating the output under the lock means concurrent first calls share one output.
  if (!state.output) state.output = std::make_shared<SdlAudioOutput>();
  return state.output;
}

void AudioOutput::install(std::shared_ptr<AudioOutput> output) {
  Installed& state = installed();
  std::lock_guard lock(state.mutex);
  state.output = std::move(output);
}

}  // namespace kit::media
