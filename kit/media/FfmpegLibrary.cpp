#include "kit/media/FfmpegLibrary.h"

#include <atomic>
#include <future>
#include <mutex>

#include "kit/media/FfmpegApi.h"
#include "kit/media/FfmpegLibraries.h"

namespace kit::media {
namespace {

using Loaded = LoadedApi<FfmpegApi>;

Loaded loadLibraries() {
  return loadFfmpegApi<FfmpegApi>([](const FfmpegLibraries& libraries, Loaded& loaded) {
    KIT_FFMPEG_FUNCTIONS(KIT_FFMPEG_RESOLVE)
    return true;
  });
}

std::once_flag loadOnce;
std::atomic<bool> loadedFlag{false};

// Never destroyed: a background load may still be filling it while the program ends.
const Loaded& loadedLibraries() {
  static Loaded* const loaded = new Loaded;
  std::call_once(loadOnce, [] {
    *loaded = loadLibraries();
    loadedFlag.store(true, std::memory_order_release);
  });
  return *loaded;
}

// Kept so the program waits for a load still running when it ends: the libraries' own
// initialisers must not run while the process tears down.
std::mutex backgroundMutex;
std::future<void>& backgroundLoad() {
  static std::future<void> load;
  return load;
}

}  // namespace

const FfmpegApi* FfmpegLibrary::api() {
  return loadedLibraries().get();
}

std::string FfmpegLibrary::loadError() {
  return loadedLibraries().error;
}

void FfmpegLibrary::loadInBackground() {
  std::lock_guard lock(backgroundMutex);
  auto& load = backgroundLoad();
  if (load.valid() || isLoaded()) return;
  load = std::async(std::launch::async, [] { loadedLibraries(); });
}

bool FfmpegLibrary::isLoaded() {
  return loadedFlag.load(std::memory_order_acquire);
}

}  // namespace kit::media
