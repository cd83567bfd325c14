#pragma once
// The one place that knows where the app's files live and performs every file operation
// (list, save, move, rename, delete). Failures come back as the error's description and,
// where noted, one console line; nothing throws.
//
// Layout: the shared container (<data>/group) holds "call_wallpapers", "ringtones" and
// "vm"; the documents folder (<data>/Documents) holds "videom". Folders are created on
// demand each time their path is asked for.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// The result of an operation that makes a file: its path, or the error's description.
struct ICFileResult {
  std::optional<std::string> path;
  std::optional<std::string> error;
  /// True when the operation succeeded.
  bool ok() const { return path.has_value(); }
};

class ICFileManager {
 public:
  /// The one instance.
  static ICFileManager& shared();

  /// The shared container folder.
  std::string containerURL() const;
  /// "call_wallpapers" in the shared container (call.png, hang.png, contact.png).
  std::string wallpapersDirectory() const;
  /// "ringtones" in the shared container (imported ringtones).
  std::string ringtonesDirectory() const;
  /// "vm" in the shared container (voice recordings).
  std::string voiceMessagesDirectory() const;
  /// "videom" in the documents folder (imported video messages).
  std::string videoMessagesDirectory() const;

  /// Full paths of the entries of `directory` (the container when absent), in the order
  /// the file system lists them, hidden files and subfolders included; empty on failure.
  std::vector<std::string> contentsOfDirectory(
      const std::optional<std::string>& directory = std::nullopt) const;
  /// Removes the file or folder at `path`; the error's description on failure.
  std::optional<std::string> deleteFile(const std::string& path) const;
  /// Writes `data` as `fileName` in `directory`, replacing a file of that name.
  ICFileResult saveFile(std::span<const std::uint8_t> data, const std::string& fileName,
                        const std::string& directory) const;
  /// Moves `source` into `destinationDirectory` under its own name; never replaces a file.
  ICFileResult moveFile(const std::string& source, const std::string& destinationDirectory) const;
  /// Renames `path` within its folder to `newBaseName` + "." + `extension`; never replaces.
  ICFileResult renameFile(const std::string& path, const std::string& newBaseName,
                          const std::string& extension) const;

 private:
  ICFileManager() = default;
};
