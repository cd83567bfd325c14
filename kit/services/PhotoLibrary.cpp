/*
 * Lists media files by walking each root folder recursively, sorting every regular file into
 * photo, video or neither by its lowercased extension, and keeping those of the requested kinds. A
 * path already listed is not added again, and once the limit is reached no further files are added
 * from any root. The result is sorted newest first, with paths breaking ties.
 */
#include "kit/services/PhotoLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

#include "kit/foundation/Paths.h"

namespace kit {

namespace {

constexpr std::array<std::string_view, 7> kPhotoExtensions = {".png",  ".jpg",  ".jpeg", ".webp",
                                                              ".heic", ".heif", ".jpe"};
constexpr std::array<std::string_view, 5> kVideoExtensions = {".mp4", ".mov", ".m4v", ".webm",
                                                              ".mkv"};

// Converting through unsigned char keeps tolower defined for bytes above 127.
std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A name that starts with a dot is hidden, by the usual Unix rule.
bool isHidden(const std::filesystem::path& path) {
  const auto name = path.filename().string();
  return !name.empty() && name.front() == '.';
}

bool wanted(AssetKind kind, bool photos, bool videos) {
  return kind == AssetKind::photo ? photos : videos;
}

}  // namespace

std::vector<std::filesystem::path> PhotoLibrary::folders() {
  return {paths::picturesDirectory(), paths::videosDirectory()};
}

std::vector<PhotoAsset> PhotoLibrary::assets(bool photos, bool videos) {
  return assetsIn(folders(), photos, videos);
}

std::optional<AssetKind> PhotoLibrary::kindOf(const std::filesystem::path& path) {
  const std::string extension = lowercase(path.extension().string());
  if (std::find(kPhotoExtensions.begin(), kPhotoExtensions.end(), extension) !=
      kPhotoExtensions.end()) {
    return AssetKind::photo;
  }
  if (std::find(kVideoExtensions.begin(), kVideoExtensions.end(), extension) !=
      kVideoExtensions.end()) {
    return AssetKind::video;
  }
  return std::nullopt;
}

std::vector<PhotoAsset> PhotoLibrary::assetsIn(const std::vector<std::filesystem::path>& roots,
                                               bool photos, bool videos, std::size_t limit) {
  namespace fs = std::filesystem;
  std::vector<PhotoAsset> found;
  std::set<fs::path> seen;  // Videos may lie inside Pictures, or be the same folder
  for (const auto& root : roots) {
    std::error_code error;
    fs::recursive_directory_iterator walk(root, fs::directory_options::skip_permission_denied,
                                          error);
    // The limit counts across all roots: once found holds limit entries, later roots add nothing.
    // An error from the walk ends only this root's walk; the next root is still walked.
    for (; !error && walk != fs::recursive_directory_iterator() && found.size() < limit;
         walk.increment(error)) {
      const auto& entry = *walk;
      if (isHidden(entry.path())) {
        // disable_recursion_pending keeps the walk out of a hidden folder, so nothing below it is
        // listed.
        if (entry.is_directory(error)) walk.disable_recursion_pending();
        continue;
      }
      // is_regular_file follows links, so a link to a picture file is listed under the link's own
      // path.
      if (!entry.is_regular_file(error)) continue;
      const auto kind = kindOf(entry.path());
      // seen.insert fails for a path that was already listed, for example when Videos lies inside
      // Pictures and is walked twice.
      if (!kind || !wanted(*kind, photos, videos) || !seen.insert(entry.path()).second) continue;
      found.push_back({entry.path(), *kind, entry.last_write_time(error)});
    }
  }
  std::sort(found.begin(), found.end(), [](const PhotoAsset& a, const PhotoAsset& b) {
    // Example: files modified at times 5 and 9 list the 9 first; equal times fall back to path
    // order, so the order is the same from run to run.
    if (a.modified != b.modified) return a.modified > b.modified;
    return a.path < b.path;
  });
  return found;
}

}  // namespace kit
