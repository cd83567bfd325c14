/*
 * Looks up a file's entries in a shared thumbnail folder tree without writing to it. find stats
 * the file and builds its URI and entry name, then tries each size folder from smallest to
 * largest. freshEntry reads an entry only within a size bound, and accepts it only when its PNG
 * text chunks name the same URI and modification time. statedShorterSide then reads the header
 * size to decide whether the entry covers the requested side.
 */
#include "kit/systemui/SharedThumbnailCache.h"

#include <glib.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"

namespace kit {

namespace {

// Longer sides of at most 128, 256, 512 and 1024 pixels.
constexpr std::array<const char*, 4> kFolders = {"normal", "large", "x-large", "xx-large"};
// An entry is a PNG of at most 1024 x 1024: anything much larger is not one.
constexpr std::uintmax_t kMaxEntryBytes = 8u << 20;

// Deleter that lets unique_ptr release strings allocated by GLib.
struct GFree {
  void operator()(void* pointer) const { g_free(pointer); }
};

// Reads four bytes at `at`, most significant first; callers ensure at + 4 lies inside `bytes`.
std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
         bytes[at + 3];
}

// The PNG's tEXt chunks (keyword -> text); the pixels are left to the image decoder.
std::map<std::string, std::string> pngTexts(std::span<const std::uint8_t> png) {
  std::map<std::string, std::string> texts;
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || !std::equal(kSignature, kSignature + 8, png.begin())) return texts;
  std::size_t at = 8;
  // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes plus the
  // data; fewer than 12 bytes left ends the walk.
  while (png.size() - at >= 12) {
    const std::uint32_t length = bigEndian32(png, at);
    // A length running past the end stops the walk and keeps the texts found so far; comparing
    // against a subtraction means a huge length cannot overflow.
    if (length > png.size() - at - 12) break;
    const std::string type(png.begin() + at + 4, png.begin() + at + 8);
    if (type == "IEND") break;
    if (type == "tEXt") {
      const std::string data(png.begin() + at + 8, png.begin() + at + 8 + length);
      // Keyword and text split at the first NUL; a chunk without one is skipped, and a repeated
      // keyword keeps its last text.
      const auto separator = data.find('\0');
      if (separator != std::string::npos)
        texts[data.substr(0, separator)] = data.substr(separator + 1);
    }
    // Example: the first chunk starts at 8, and a 13-byte IHDR moves `at` to 8 + 12 + 13 = 33.
    at += 12 + length;
  }
  return texts;
}

// The entry's bytes at `path` when it is fresh for `uri` modified at `modified`.
std::optional<std::vector<std::uint8_t>> freshEntry(const std::filesystem::path& path,
                                                    const std::string& uri,
                                                    const std::string& modified) {
  std::error_code error;
  const auto bytes = std::filesystem::file_size(path, error);
  // The size is checked before reading, so an oversized file is never loaded; under 24 bytes there
  // is no header size for statedShorterSide.
  if (error || bytes < 24 || bytes > kMaxEntryBytes) return std::nullopt;
  auto png = fs::readBytes(path);
  if (!png || png->size() < 24) return std::nullopt;
  const auto texts = pngTexts(*png);
  const auto uriText = texts.find("Thumb::URI");
  const auto timeText = texts.find("Thumb::MTime");
  // Both texts must match exactly as strings; a missing one counts as stale.
  if (uriText == texts.end() || uriText->second != uri || timeText == texts.end() ||
      timeText->second != modified) {
    return std::nullopt;
  }
  return png;
}

// The shorter side the PNG's header states (its first chunk, IHDR, holds the size).
std::uint32_t statedShorterSide(const std::vector<std::uint8_t>& png) {
  // The width and height are the IHDR data at 8 + 4 + 4 = 16 and at 20; freshEntry guarantees 24
  // bytes.
  return std::min(bigEndian32(png, 16), bigEndian32(png, 20));
}

}  // namespace

std::filesystem::path SharedThumbnailCache::defaultFolder() {
  return paths::cacheDirectory().parent_path() / "thumbnails";
}

std::string SharedThumbnailCache::uriOf(const std::filesystem::path& file) {
  // A relative path is resolved against the working directory; a null result becomes an empty
  // string, which find treats as no entry.
  std::unique_ptr<char, GFree> uri(
      g_filename_to_uri(std::filesystem::absolute(file).c_str(), nullptr, nullptr));
  return uri ? std::string(uri.get()) : std::string();
}

std::string SharedThumbnailCache::entryName(const std::filesystem::path& file) {
  const std::string uri = uriOf(file);
  std::unique_ptr<char, GFree> digest(
      g_compute_checksum_for_string(G_CHECKSUM_MD5, uri.c_str(), static_cast<gssize>(uri.size())));
  return std::string(digest.get()) + ".png";
}

std::optional<SharedThumbnailCache::Entry> SharedThumbnailCache::find(
    const std::filesystem::path& file, int coverPx, bool coveringOnly) const {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  const std::string uri = uriOf(file);
  if (uri.empty()) return std::nullopt;
  // Decimal seconds, e.g. 12345 becomes "12345", the form compared with Thumb::MTime.
  const std::string modified = std::to_string(static_cast<long long>(info.st_mtime));
  const std::string name = entryName(file);
  // Read the smallest entry that covers, else the largest that does not.
  std::optional<std::vector<std::uint8_t>> largest;
  // Each later non-covering entry replaces `largest`. Example with coverPx 200: a 128x96 entry and
  // a 256x192 one fall short (96 and 192), so the second is kept; a 512x384 one covers and is
  // returned.
  for (const char* folder : kFolders) {
    auto png = freshEntry(folder_ / folder / name, uri, modified);
    if (!png) continue;
    // A coverPx of zero or less counts as 1.
    const bool covers = statedShorterSide(*png) >= static_cast<std::uint32_t>(std::max(coverPx, 1));
    if (!covers) {
      if (!coveringOnly) largest = std::move(png);
      continue;
    }
    // A covering entry that fails to decode is skipped, and the next folder is tried.
    if (auto image = Image::fromBytes(*png)) return Entry{*image, true};
  }
  if (!largest) return std::nullopt;
  auto image = Image::fromBytes(*largest);
  if (!image) return std::nullopt;
  return Entry{*image, false};
}

}  // namespace kit
