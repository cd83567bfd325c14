#pragma once
// File helpers with the app's error convention: a failure is an error text (the
// system's description), never an exception.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kit::fs {

/// Writes `bytes` to `path` atomically: temporary file beside it, fsync, rename.
/// Returns nothing on success, the error text on failure (the old file is untouched).
std::optional<std::string> writeAtomically(const std::filesystem::path& path,
                                           std::span<const std::uint8_t> bytes);
/// Same, for text.
std::optional<std::string> writeAtomically(const std::filesystem::path& path,
                                           std::string_view text);
/// Removes the temporary files that writeAtomically left in `folder` and the folders below
/// it when its process was killed mid-write: those whose writing process is gone. A live
/// writer's files stay. Returns how many were removed.
std::size_t sweepStaleTemporaries(const std::filesystem::path& folder);
/// Creates the folders above `path` that are missing (none for a bare file name); the
/// error text when one cannot be made.
std::optional<std::string> createParentFolders(const std::filesystem::path& path);
/// Flushes a closed file's data to the disk (so a rename that follows never names a file
/// whose contents a power cut could lose); false when it cannot be opened or synced.
bool syncFile(const std::filesystem::path& path);
/// Reads a whole file; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> readBytes(const std::filesystem::path& path);
/// Reads a whole file as text; nothing when it cannot be read.
std::optional<std::string> readText(const std::filesystem::path& path);

/// Checks a user-given file or base name before it becomes part of a path. Refuses an
/// empty name, "/", a leading ".", ".." and control characters. Returns the error text
/// for a refused name, nothing for an acceptable one.
std::optional<std::string> checkFileName(std::string_view name);

/// The description the system gives for an errno value ("No such file or directory").
std::string describeErrno(int error);

}  // namespace kit::fs
