#pragma once
// The user's photo library: the pictures and videos in the XDG Pictures and Videos
// folders and the folders below them, newest first. Files are told by their extension
// (PNG, JPEG, WebP, HEIC/HEIF pictures; MP4, MOV, M4V, WebM, MKV videos); whether a
// picture really decodes is the thumbnail's business. Hidden files and folders are left
// out, folder links are not followed (a link loop cannot trap the walk), unreadable
// folders are skipped, and the walk stops at kMaxAssets files.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

namespace kit {

enum class AssetKind { photo, video };

struct PhotoAsset {
  std::filesystem::path path;
  AssetKind kind = AssetKind::photo;
  std::filesystem::file_time_type modified;
};

class PhotoLibrary {
 public:
  /// The most files one listing returns.
  static constexpr std::size_t kMaxAssets = 20000;

  /// The folders the library is made of (Pictures, then Videos; either may be missing).
  static std::vector<std::filesystem::path> folders();
  /// The pictures (when `photos`) and videos (when `videos`), newest first.
  static std::vector<PhotoAsset> assets(bool photos, bool videos);
  /// The same for any folders (tests, other roots).
  static std::vector<PhotoAsset> assetsIn(const std::vector<std::filesystem::path>& roots,
                                          bool photos, bool videos, std::size_t limit = kMaxAssets);
  /// What a file is by its extension (case does not matter); nothing for other files.
  static std::optional<AssetKind> kindOf(const std::filesystem::path& path);
};

}  // namespace kit
