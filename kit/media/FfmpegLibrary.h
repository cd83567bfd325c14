#pragma once
// FFmpeg, loaded on first use instead of at program start.
//
// Linked directly, FFmpeg's libraries pull in some seventy more (every codec, network and
// hardware library they were built with), and the dynamic loader spent about 55 ms on
// them before main() ran, on every start, although no sound plays until a call rings.
// The decoders therefore call FFmpeg through a table (FfmpegApi.h), filled from the system's
// libraries (the major versions the program was built against) the first time a sound or
// a video is opened, or earlier on a background thread once the app is up (`loadInBackground`).

#include <string>

namespace kit::media {

struct FfmpegApi;

class FfmpegLibrary {
 public:
  /// The functions, loading the libraries on the first call (from any thread; a second
  /// caller waits for the first). Null when they cannot be loaded; `loadError` says why.
  static const FfmpegApi* api();
  /// Why `api()` is null: the library or function that was missing. Empty otherwise.
  static std::string loadError();
  /// Starts loading on a background thread, so the first sound does not wait for it.
  /// Does nothing once loading has begun. The program waits for that thread at exit.
  static void loadInBackground();
  /// Whether the libraries are loaded already (without loading them).
  static bool isLoaded();
};

}  // namespace kit::media
