#include "kit/media/FfmpegEncoderApi.h"

#include <mutex>
#include <string>

#include "kit/media/FfmpegLibraries.h"

namespace kit::media {
namespace {

using Loaded = LoadedApi<FfmpegEncoderApi>;

Loaded loadLibraries() {
  Loaded result =
      loadFfmpegApi<FfmpegEncoderApi>([](const FfmpegLibraries& libraries, Loaded& loaded) {
        KIT_FFMPEG_ENCODER_FUNCTIONS(KIT_FFMPEG_RESOLVE)
        return true;
      });
  // The encoders' statistics and notes go to stderr otherwise; failures come back as
  // error texts anyway.
  if (result.complete) result.api.av_log_set_level(AV_LOG_ERROR);
  return result;
}

}  // namespace

const FfmpegEncoderApi* ffmpegEncoderApi(std::string* error) {
  return loadOnce<FfmpegEncoderApi>([] { return loadLibraries(); }, error);
}

}  // namespace kit::media
