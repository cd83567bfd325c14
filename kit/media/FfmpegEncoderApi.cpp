#include "kit/media/FfmpegEncoderApi.h"

#include <mutex>
#include <string>

#include "kit/foundation/DynamicLibrary.h"

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
}

namespace kit::media {
namespace {

#define KIT_ENCODER_STRINGIFY_INNER(x) #x
#define KIT_ENCODER_STRINGIFY(x) KIT_ENCODER_STRINGIFY_INNER(x)

constexpr const char* kAvutil = "libavutil.so." KIT_ENCODER_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kAvcodec = "libavcodec.so." KIT_ENCODER_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat =
    "libavformat.so." KIT_ENCODER_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

using Loaded = LoadedApi<FfmpegEncoderApi>;

Loaded loadLibraries() {
  Loaded loaded;
  auto avutil = DynamicLibrary::open(kAvutil, loaded.error);
  auto avcodec = avutil ? DynamicLibrary::open(kAvcodec, loaded.error) : std::nullopt;
  auto avformat = avcodec ? DynamicLibrary::open(kAvformat, loaded.error) : std::nullopt;
  if (!avformat) return loaded;
#define KIT_FFMPEG_ENCODER_RESOLVE(library, name) \
  if (!library->resolve(#name, loaded.api.name, loaded.error)) return loaded;
  KIT_FFMPEG_ENCODER_FUNCTIONS(KIT_FFMPEG_ENCODER_RESOLVE)
#undef KIT_FFMPEG_ENCODER_RESOLVE
  // The encoders' statistics and notes go to stderr otherwise; failures come back as
  // error texts anyway.
  loaded.api.av_log_set_level(AV_LOG_ERROR);
  loaded.complete = true;
  return loaded;
}

}  // namespace

const FfmpegEncoderApi* ffmpegEncoderApi(std::string* error) {
  // Never destroyed: a worker may still use it while the program ends.
  static const Loaded* const loaded = new Loaded(loadLibraries());
  if (error) *error = loaded->error;
  return loaded->get();
}

}  // namespace kit::media
