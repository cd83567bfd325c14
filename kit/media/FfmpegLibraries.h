#pragma once
// FFmpeg's five libraries, opened by the sonames of the major versions the program was
// compiled against (their structures' layouts are what the callers read), and the one way
// a table of FFmpeg functions is filled from them. The decoder's table (FfmpegApi.h) and
// the encoder's (FfmpegEncoderApi.h) are both loaded like this.

#include <optional>
#include <string>

#include "kit/foundation/DynamicLibrary.h"

namespace kit::media {

struct FfmpegLibraries {
  DynamicLibrary avutil;
  DynamicLibrary swresample;
  DynamicLibrary swscale;
  DynamicLibrary avcodec;
  DynamicLibrary avformat;

  /// Opens them all (dlopen keeps one copy of each however often this runs); nothing when
  /// one is missing, with the loader's reason in `error`.
  static std::optional<FfmpegLibraries> open(std::string& error);
};

/// A table `Api` filled by `resolveAll(libraries, loaded)`, which returns false when a
/// function is missing (KIT_FFMPEG_RESOLVE below does the resolving).
template <typename Api, typename ResolveAll>
LoadedApi<Api> loadFfmpegApi(ResolveAll resolveAll) {
  LoadedApi<Api> loaded;
  if (auto libraries = FfmpegLibraries::open(loaded.error)) {
    loaded.complete = resolveAll(*libraries, loaded);
  }
  return loaded;
}

}  // namespace kit::media

/// The X-macro step for a table's function list, inside a `resolveAll` with parameters
/// named `libraries` and `loaded`.
#define KIT_FFMPEG_RESOLVE(library, name) \
  if (!libraries.library.resolve(#name, loaded.api.name, loaded.error)) return false;
