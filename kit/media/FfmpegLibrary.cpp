#include "kit/media/FfmpegLibrary.h"

#include <atomic>
#include <future>
#include <mutex>

#include "kit/foundation/DynamicLibrary.h"
#include "kit/media/FfmpegApi.h"

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswresample/version_major.h>
#include <libswscale/version_major.h>
}

namespace kit::media {
namespace {

#define KIT_STRINGIFY_INNER(x) #x
#define KIT_STRINGIFY(x) KIT_STRINGIFY_INNER(x)

// The sonames of the major versions whose headers the decoder was compiled with: their
// structures' layouts are what the decoder reads.
constexpr const char* kAvutil = "libavutil.so." KIT_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kSwresample = "libswresample.so." KIT_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
constexpr const char* kSwscale = "libswscale.so." KIT_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);
constexpr const char* kAvcodec = "libavcodec.so." KIT_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = "libavformat.so." KIT_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

using Loaded = LoadedApi<FfmpegApi>;

Loaded loadLibraries() {
  Loaded loaded;
  auto avutil = DynamicLibrary::open(kAvutil, loaded.error);
  auto swresample = avutil ? DynamicLibrary::open(kSwresample, loaded.error) : std::nullopt;
  auto swscale = swresample ? DynamicLibrary::open(kSwscale, loaded.error) : std::nullopt;
  auto avcodec = swscale ? DynamicLibrary::open(kAvcodec, loaded.error) : std::nullopt;
  auto avformat = avcodec ? DynamicLibrary::open(kAvformat, loaded.error) : std::nullopt;
  if (!avformat) return loaded;
#define KIT_FFMPEG_RESOLVE(library, name) \
  if (!library->resolve(#name, loaded.api.name, loaded.error)) return loaded;
  KIT_FFMPEG_FUNCTIONS(KIT_FFMPEG_RESOLVE)
#undef KIT_FFMPEG_RESOLVE
  loaded.complete = true;
  return loaded;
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
