/*
 * Implements the file helpers on raw POSIX calls, returning strerror text instead of throwing.
 * writeAtomically writes a uniquely named temporary beside the target, copies the old mode, syncs,
 * closes and renames it over the target, then syncs the folder. sweepStaleTemporaries later
 * recognises those temporary names and removes the ones whose writing process no longer exists.
 * readText builds on the single read loop in readBytes.
 */
#include "kit/foundation/FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "kit/foundation/FileDescriptor.h"

namespace kit::fs {
namespace fsys = std::filesystem;
namespace {

// Loops because write may store fewer bytes than asked; EINTR retries, and any other negative or
// zero result gives false.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    done += static_cast<std::size_t>(written);
  }
  return true;
}

// A temporary name beside the target that no other writer (thread or process) uses.
fsys::path temporaryPathFor(const fsys::path& path) {
  // The process id keeps processes apart and the atomic counter keeps threads apart; e.g. pid
  // 4120's third call for notes.json gives ".notes.json.tmp-4120-3".
  static std::atomic<unsigned> counter{0};
  return path.parent_path() / ("." + path.filename().string() + ".tmp-" + std::to_string(getpid()) +
                               "-" + std::to_string(++counter));
}

// The process that wrote a temporary file, from its name (".NAME.tmp-PID-N"); 0 when the
// name is not one of ours.
pid_t writerOfTemporary(const std::string& name) {
  // Parses from the last ".tmp-": ".a.tmp-77-2" gives 77; a missing counter, trailing text or a
  // pid not above zero gives 0.
  if (name.size() < 2 || name.front() != '.') return 0;
  const auto marker = name.rfind(".tmp-");
  if (marker == std::string::npos || marker == 0) return 0;
  const char* first = name.data() + marker + 5;
  const char* last = name.data() + name.size();
  long pid = 0;
  auto [afterPid, error] = std::from_chars(first, last, pid);
  if (error != std::errc() || afterPid == first || afterPid == last || *afterPid != '-') return 0;
  unsigned long counter = 0;
  auto [end, counterError] = std::from_chars(afterPid + 1, last, counter);
  if (counterError != std::errc() || end != last || end == afterPid + 1 || pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

bool processIsGone(pid_t pid) {
  // Signal 0 only probes; just ESRCH counts as gone, so a live process of another user (EPERM)
  // keeps its files.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

void syncDirectory(const fsys::path& directory) {
  FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) ::fsync(fd.get());
}

bool isControlCharacter(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// strerror_r comes in a GNU flavour (returns the text) and an XSI one (fills the buffer).
[[maybe_unused]] std::string errorText(const char* result, const char*) {
  return result;
}
[[maybe_unused]] std::string errorText(int, const char* buffer) {
  return buffer;
}

}  // namespace

std::optional<std::string> writeAtomically(const fsys::path& path,
                                           std::span<const std::uint8_t> bytes) {
  // A bare name gets "./" so that the temporary and the folder sync below have a non-empty parent.
  const fsys::path target = path.has_parent_path() ? path : fsys::path(".") / path;
  const fsys::path temporary = temporaryPathFor(target);
  // O_EXCL refuses an existing file, so a leftover with the same name makes the write fail instead
  // of being reused.
  FileDescriptor fd(
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0666));
  if (!fd.valid()) return describeErrno(errno);

  // A replaced file keeps its permissions (a private file stays private).
  struct stat existing {};
  // The mask keeps permission, setuid, setgid and sticky bits; with no existing target the mode
  // stays 0666 less the umask.
  if (::stat(target.c_str(), &existing) == 0) ::fchmod(fd.get(), existing.st_mode & 07777);

  // The chain stops at the first failing step; errno is saved before unlink can change it, and
  // removing the temporary leaves the target as it was.
  if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || fd.close() != 0 ||
      ::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return describeErrno(error);
  }
  // The rename itself is durable only once the folder is synced.
  syncDirectory(target.parent_path());
  return std::nullopt;
}

std::optional<std::string> writeAtomically(const fsys::path& path, std::string_view text) {
  return writeAtomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The fstat size only reserves capacity; reading runs until read returns zero, so an empty or
// growing file still reads fully.
std::optional<std::vector<std::uint8_t>> readBytes(const fsys::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 0));
  std::uint8_t chunk[65536];
  while (true) {
    ssize_t count = ::read(fd.get(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  return bytes;
}

std::optional<std::string> readText(const fsys::path& path) {
  auto bytes = readBytes(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::size_t sweepStaleTemporaries(const fsys::path& folder) {
  std::size_t removed = 0;
  std::error_code error;
  fsys::recursive_directory_iterator it(folder, fsys::directory_options::skip_permission_denied,
                                        error);
  for (; !error && it != fsys::recursive_directory_iterator(); it.increment(error)) {
    // Symlinks are skipped because is_regular_file follows them, so a link is never taken for a
    // temporary.
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    const pid_t writer = writerOfTemporary(it->path().filename().string());
    if (writer == 0 || !processIsGone(writer)) continue;
    std::error_code removeError;
    // A failed removal is skipped quietly; only successful removals are counted.
    if (fsys::remove(it->path(), removeError)) ++removed;
  }
  return removed;
}

std::optional<std::string> createParentFolders(const fsys::path& path) {
  if (!path.has_parent_path()) return std::nullopt;
  std::error_code error;
  fsys::create_directories(path.parent_path(), error);
  if (error) return "cannot create " + path.parent_path().string() + ": " + error.message();
  return std::nullopt;
}

std::optional<std::string> checkFileName(std::string_view name) {
  if (name.empty()) return "The name is empty.";
  if (name.find('/') != std::string_view::npos) return "A name cannot contain \u201c/\u201d.";
  if (name == "." || name == "..") return "A name cannot be \u201c.\u201d or \u201c..\u201d.";
  // Checks run in order, so "." and ".." get their own message before the leading-dot rule.
  if (name.front() == '.') return "A name cannot start with \u201c.\u201d.";
  for (char c : name) {
    // Bytes below 0x20 and 0x7F are refused; all other bytes, UTF-8 included, pass.
    if (isControlCharacter(c)) return "A name cannot contain control characters.";
  }
  return std::nullopt;
}

bool syncFile(const fsys::path& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return fd.valid() && ::fsync(fd.get()) == 0;
}

std::string describeErrno(int error) {
  char buffer[256] = {};
  // Overload resolution on strerror_r's return type picks the matching errorText, so either
  // flavour compiles.
  return errorText(strerror_r(error, buffer, sizeof buffer), buffer);
}

}  // namespace kit::fs
