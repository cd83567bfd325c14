#pragma once
// The thumbnail cache the desktops of Linux share (the freedesktop thumbnail standard):
// $XDG_CACHE_HOME/thumbnails/{normal,large,x-large,xx-large}/<md5 of the file's URI>.png,
// at most 128, 256, 512 and 1024 pixels on the longer side, filled by file managers and
// image viewers. An entry counts only while it is fresh: its Thumb::URI names the file and
// its Thumb::MTime is the file's modification time in seconds; a stale one is never used.
// Read only: nothing here writes to the user's cache.

#include <filesystem>
#include <optional>
#include <string>

#include "kit/graphics/Image.h"

namespace kit {

class SharedThumbnailCache {
 public:
  /// A fresh entry: `covers` when its shorter side reaches what was asked for, so it can
  /// stand for the picture; else it only does as a preview.
  struct Entry {
    Image image;
    bool covers = false;
  };

  /// The standard folder, beside the app's own cache (so tests' override root moves it too).
  static std::filesystem::path defaultFolder();
  explicit SharedThumbnailCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  /// The smallest fresh entry of `file` whose shorter side is at least `coverPx`, else
  /// (unless `coveringOnly`) the largest fresh one; nothing when there is none.
  std::optional<Entry> find(const std::filesystem::path& file, int coverPx,
                            bool coveringOnly = false) const;

  /// The file's URI as the standard spells it (file:// and the absolute path, escaped).
  static std::string uriOf(const std::filesystem::path& file);
  /// The entry's file name: the URI's MD5 in hexadecimal, and ".png".
  static std::string entryName(const std::filesystem::path& file);

 private:
  std::filesystem::path folder_;
};

}  // namespace kit
