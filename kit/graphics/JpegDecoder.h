#pragma once
// JPEG pictures read straight through libjpeg, for thumbnails: the file is streamed (never
// read whole into memory), decoded at the smallest eighth of its size that still covers
// the thumbnail, and written straight into Cairo's pixel layout, upright as its EXIF
// orientation says. The camera's own small EXIF thumbnail can be read alone, from the
// first few kilobytes of the file.
//
// Pictures libjpeg cannot turn into RGB (CMYK), or that are cut off or damaged, answer
// nothing here and no console line: callers fall back to the general decoder, which
// decides and says why.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "kit/graphics/Image.h"

namespace kit::jpeg_decoder {

/// What a decode gave: the picture, or why not (`tooLarge` set when the picture was refused
/// for its size before any pixel was allocated; nothing set when it is not a plain JPEG).
struct Result {
  std::optional<Image> image;
  std::string tooLarge;
};

/// True when the file starts as a JPEG does.
bool isJpeg(const std::filesystem::path& path);

/// Decodes `path` just large enough that its shorter side covers `shortestSidePx` (and its
/// longer side stays within `longestSidePx`), refusing pictures over `maxPixels`.
Result decodeCovering(const std::filesystem::path& path, int shortestSidePx, int longestSidePx,
                      std::int64_t maxPixels);

/// The EXIF thumbnail stored in `path`, upright; nothing when there is none, it does not
/// decode, or its shape is not the photo's (letterboxed thumbnails would show bars).
std::optional<Image> exifThumbnail(const std::filesystem::path& path);

/// `image` turned upright according to an EXIF orientation (1-8; others leave it as is).
Image orientedImage(const Image& image, int orientation);

}  // namespace kit::jpeg_decoder
