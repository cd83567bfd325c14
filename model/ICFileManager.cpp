/*
 * Performs the app's file operations under the data directory and returns failures as readable
 * sentences instead of throwing. The folder getters build a path and create the folder if it is
 * missing, on every call. moveFile and renameFile both go through moveResult, which tries a rename
 * that never replaces, falls back to copy-then-remove across file systems, and turns the error
 * number into a message. Every message quotes names in curly quotes through quotedName. Move,
 * delete and listing failures also write one console line; save failures are only returned.
 */
#include "model/ICFileManager.h"

#include <fcntl.h>  // AT_FDCWD
#include <cerrno>
#include <cstdio>  // renameat2
#include <filesystem>
#include <system_error>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kWallpapers = "call_wallpapers";
constexpr const char* kRingtones = "ringtones";
constexpr const char* kVoiceMessages = "vm";
constexpr const char* kVideoMessages = "videom";

// Only the last path component is quoted, so "/a/b/song.mp3" appears as “song.mp3”.
std::string quotedName(const fs::path& path) {
  return "\u201c" + path.filename().string() + "\u201d";
}

// Creation failures are ignored on purpose: the operation that then uses the folder
// fails and reports in its own words.
std::string ensureDirectory(const fs::path& path) {
  std::error_code ignored;
  // The path string is returned whether or not the folder exists afterwards, and each call checks
  // the disk again.
  if (!fs::exists(path, ignored)) fs::create_directories(path, ignored);
  return path.string();
}

std::string describeMoveFailure(const fs::path& source, const fs::path& target, int error) {
  // Both errors mean the target name is already taken, so both read as a name clash in the
  // target's parent folder.
  if (error == EEXIST || error == ENOTEMPTY) {
    return quotedName(source) + " couldn\u2019t be moved to " + quotedName(target.parent_path()) +
           " because an item named " + quotedName(target) + " already exists.";
  }
  if (error == ENOENT) return "The file " + quotedName(source) + " doesn\u2019t exist.";
  return quotedName(source) + " couldn\u2019t be moved: " + kit::fs::describeErrno(error) + ".";
}

// Moves without ever replacing what is at `target` (the kernel checks atomically); a move
// across file systems copies and then removes the source.
std::optional<std::string> moveWithoutReplacing(const fs::path& source, const fs::path& target) {
  // RENAME_NOREPLACE makes the kernel fail with EEXIST instead of overwriting an existing target.
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
    return std::nullopt;
  }
  // errno is saved at once, before a later call can change it.
  int error = errno;
  if (error == EXDEV) {
    std::error_code code;
    // The copy's error_code value is then passed to describeMoveFailure as if it were an errno
    // number.
    fs::copy(source, target, fs::copy_options::recursive, code);
    if (!code) {
      // Success is reported as soon as the copy succeeds; the result of removing the source is not
      // examined.
      fs::remove_all(source, code);
      return std::nullopt;
    }
    error = code.value();
  }
  return describeMoveFailure(source, target, error);
}

// This is the shared ending of moveFile and renameFile: exactly one of path and error is set, and
// a failure adds one console line starting with "Move: ".
ICFileResult moveResult(const fs::path& source, const fs::path& target) {
  if (auto error = moveWithoutReplacing(source, target)) {
    kit::console::log("Move: " + *error);
    return {std::nullopt, error};
  }
  return {target.string(), std::nullopt};
}

}  // namespace

ICFileManager& ICFileManager::shared() {
  static ICFileManager instance;
  return instance;
}

std::string ICFileManager::containerURL() const {
  // Getters built on containerURL create the container too, so asking for wallpapersDirectory
  // makes both <data>/group and its call_wallpapers folder when they are missing.
  return ensureDirectory(kit::paths::dataDirectory() / "group");
}

std::string ICFileManager::wallpapersDirectory() const {
  return ensureDirectory(fs::path(containerURL()) / kWallpapers);
}

std::string ICFileManager::ringtonesDirectory() const {
  return ensureDirectory(fs::path(containerURL()) / kRingtones);
}

std::string ICFileManager::voiceMessagesDirectory() const {
  return ensureDirectory(fs::path(containerURL()) / kVoiceMessages);
}

std::string ICFileManager::videoMessagesDirectory() const {
  return ensureDirectory(kit::paths::dataDirectory() / "Documents" / kVideoMessages);
}

std::vector<std::string> ICFileManager::contentsOfDirectory(
    const std::optional<std::string>& directory) const {
  // value_or evaluates containerURL() even when a directory is given, so the container folder is
  // created on every listing.
  const fs::path folder = directory.value_or(containerURL());
  std::vector<std::string> paths;
  std::error_code code;
  fs::directory_iterator it(folder, code);
  // To the caller, a missing or unreadable folder looks the same as an empty one: both return an
  // empty list, and only the console line tells them apart.
  if (code) {
    const std::string description =
        code.value() == ENOENT
            ? "The folder " + quotedName(folder) + " doesn\u2019t exist."
            : "The folder " + quotedName(folder) +
                  " couldn\u2019t be read: " + kit::fs::describeErrno(code.value()) + ".";
    kit::console::log("failed to get directory content: " + description);
    return {};
  }
  // The listing keeps the file system's order and joins with "/" exactly as given.
  for (; it != fs::directory_iterator(); it.increment(code)) {
    // A failure part-way through stops the listing silently and returns the entries gathered so
    // far.
    if (code) break;
    paths.push_back(folder.string() + "/" + it->path().filename().string());
  }
  return paths;
}

std::optional<std::string> ICFileManager::deleteFile(const std::string& path) const {
  std::error_code code;
  std::string description;
  // symlink_status does not follow links, so a dangling link counts as present and only the link
  // itself is removed; a failed status query is reported as a missing file.
  if (!fs::exists(fs::symlink_status(path, code))) {
    description = "The file " + quotedName(path) + " doesn\u2019t exist.";
  } else if (fs::remove_all(path, code); code) {
    description = quotedName(path) +
                  " couldn\u2019t be removed: " + kit::fs::describeErrno(code.value()) + ".";
  } else {
    return std::nullopt;
  }
  kit::console::log("Delete: " + description);
  return description;
}

ICFileResult ICFileManager::saveFile(std::span<const std::uint8_t> data,
                                     const std::string& fileName,
                                     const std::string& directory) const {
  // A refused name returns at once, with no console line and before anything on disk is touched.
  if (auto refused = kit::fs::checkFileName(fileName)) return {std::nullopt, refused};
  const fs::path target = fs::path(directory) / fileName;
  // A regular file is replaced atomically by the write itself, so the old picture survives a
  // failed write. Anything else in the way (a folder) has to go first.
  std::error_code code;
  // If removing the obstacle fails, the failure is only logged and the write is still attempted,
  // so the write's own error is what the caller receives.
  if (fs::exists(target, code) && !fs::is_regular_file(target, code)) {
    if (fs::remove_all(target, code); code) {
      kit::console::log("Unable to delete: " + quotedName(target) +
                        " couldn\u2019t be removed: " + kit::fs::describeErrno(code.value()) + ".");
    }
  }
  if (auto error = kit::fs::writeAtomically(target, data)) {
    return {std::nullopt, quotedName(target) + " couldn\u2019t be saved: " + *error};
  }
  return {target.string(), std::nullopt};
}

ICFileResult ICFileManager::moveFile(const std::string& source,
                                     const std::string& destinationDirectory) const {
  const fs::path from(source);
  // The file keeps its own name: moving "/a/vm/x.m4a" into "/b" targets "/b/x.m4a", and an
  // existing "/b/x.m4a" makes the move fail rather than be replaced.
  return moveResult(from, fs::path(destinationDirectory) / from.filename());
}

ICFileResult ICFileManager::renameFile(const std::string& path, const std::string& newBaseName,
                                       const std::string& extension) const {
  // A typed name must not climb out of the folder or hide the file.
  if (auto refused = kit::fs::checkFileName(newBaseName)) {
    kit::console::log("Move: " + *refused);
    return {std::nullopt, refused};
  }
  // The extension does not go through checkFileName; a "/" is refused because it would turn the
  // new name into a path into another folder.
  if (extension.find('/') != std::string::npos) {
    std::string refused = "An extension cannot contain \u201c/\u201d.";
    kit::console::log("Move: " + refused);
    return {std::nullopt, refused};
  }
  const fs::path from(path);
  // A file without an extension keeps none, instead of gaining a trailing dot.
  const std::string name = extension.empty() ? newBaseName : newBaseName + "." + extension;
  // For example, "/d/ringtones/a.mp3" renamed with "Song" and "m4a" becomes
  // "/d/ringtones/Song.m4a"; with an empty extension it becomes "/d/ringtones/Song".
  return moveResult(from, from.parent_path() / name);
}
