/*
 * Builds the sonames of FFmpeg's five libraries from the major versions in the headers the program
 * was compiled against, then opens them one after another, giving all five or nothing.
 */
#include "kit/media/FfmpegLibraries.h"

extern "C" {
#include <libavcodec/version_major.h>
#include <libavformat/version_major.h>
#include <libavutil/version.h>
#include <libswresample/version_major.h>
#include <libswscale/version_major.h>
}

namespace kit::media {
namespace {

// Two steps, so that an argument such as LIBAVUTIL_VERSION_MAJOR is expanded to its number before
// # turns it into a string literal.
#define KIT_STRINGIFY_INNER(x) #x
#define KIT_STRINGIFY(x) KIT_STRINGIFY_INNER(x)

constexpr const char* kAvutil = "libavutil.so." KIT_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
constexpr const char* kSwresample = "libswresample.so." KIT_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);
constexpr const char* kSwscale = "libswscale.so." KIT_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);
constexpr const char* kAvcodec = "libavcodec.so." KIT_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
constexpr const char* kAvformat = "libavformat.so." KIT_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

}  // namespace

std::optional<FfmpegLibraries> FfmpegLibraries::open(std::string& error) {
  // In dependency order, so the first one missing is the one named.
  auto avutil = DynamicLibrary::open(kAvutil, error);
  // Each open runs only when the one before it succeeded, so `error` keeps the first failure's
  // reason: with swscale missing, avcodec and avformat are never tried.
  auto swresample = avutil ? DynamicLibrary::open(kSwresample, error) : std::nullopt;
  auto swscale = swresample ? DynamicLibrary::open(kSwscale, error) : std::nullopt;
  auto avcodec = swscale ? DynamicLibrary::open(kAvcodec, error) : std::nullopt;
  auto avformat = avcodec ? DynamicLibrary::open(kAvformat, error) : std::nullopt;
  if (!avformat) return std::nullopt;
  return FfmpegLibraries{*avutil, *swresample, *swscale, *avcodec, *avformat};
}

}  // namespace kit::media
