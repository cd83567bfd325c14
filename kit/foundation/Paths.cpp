/*
 * Resolves the application's folders in a fixed order: the override root, then absolute XDG
 * variables, then for pictures and videos the user-dirs.dirs file, then folders under the home
 * directory. The application name and the override root live in one process-wide State behind a
 * mutex, and each lookup reads them afresh, so a change applies to later calls.
 */
#include "kit/foundation/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

namespace kit::paths {
namespace fsys = std::filesystem;
namespace {

struct State {
  std::mutex mutex;
  std::string applicationName = "app";
  std::optional<fsys::path> overrideRoot;
};

State& state() {
  static State instance;
  return instance;
}

// XDG says relative values of its variables are invalid and must be ignored.
std::optional<fsys::path> absoluteEnvironmentPath(const char* variable) {
  const char* value = std::getenv(variable);
  // Unset, empty and relative values all give nothing.
  if (value == nullptr || value[0] != '/') return std::nullopt;
  return fsys::path(value);
}

// Falls back from an absolute $HOME to the password entry for the real user id, then to the system
// temporary folder.
fsys::path homeDirectory() {
  if (auto home = absoluteEnvironmentPath("HOME")) return *home;
  // A user entry larger than this buffer makes getpwuid_r fail, which falls through to the
  // temporary folder.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return fsys::path(found->pw_dir);
  }
  return fsys::temp_directory_path();
}

// Reads one entry of user-dirs.dirs, e.g. XDG_PICTURES_DIR="$HOME/Pictures".
std::optional<fsys::path> userDirectoryFromFile(const std::string& variable) {
  const fsys::path configHome =
      absoluteEnvironmentPath("XDG_CONFIG_HOME").value_or(homeDirectory() / ".config");
  std::ifstream file(configHome / "user-dirs.dirs");
  const std::string prefix = variable + "=\"";
  std::string line;
  while (std::getline(file, line)) {
    // Only lines of the form VAR="..." count; the first one decides, and a value that neither
    // starts with $HOME/ nor is absolute gives nothing without reading further.
    if (!line.starts_with(prefix) || !line.ends_with('"')) continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    // $HOME/ is the only expansion done: "$HOME/Pictures" becomes the home folder followed by
    // Pictures.
    if (value.starts_with("$HOME/")) return homeDirectory() / value.substr(6);
    if (value.starts_with('/')) return fsys::path(value);
    return std::nullopt;
  }
  return std::nullopt;
}

fsys::path userDirectory(const std::string& variable, const char* fallbackName) {
  // With an override root, neither the environment nor the file is consulted.
  if (auto root = overrideRoot()) return *root / fallbackName;
  if (auto fromEnvironment = absoluteEnvironmentPath(variable.c_str())) return *fromEnvironment;
  if (auto fromFile = userDirectoryFromFile(variable)) return *fromFile;
  return homeDirectory() / fallbackName;
}

}  // namespace

void setApplicationName(const std::string& name) {
  std::lock_guard lock(state().mutex);
  state().applicationName = name;
}

const std::string& applicationName() {
  return state().applicationName;
}

void setOverrideRoot(const fsys::path& root) {
  std::error_code ignored;
  // absolute can fail and leave an empty path; the root is then kept as given, otherwise
  // normalised, so "x/../y" under /w becomes /w/y.
  fsys::path absolute = fsys::absolute(root, ignored);
  std::lock_guard lock(state().mutex);
  state().overrideRoot = absolute.empty() ? root : absolute.lexically_normal();
}

void clearOverrideRoot() {
  std::lock_guard lock(state().mutex);
  state().overrideRoot.reset();
}

std::optional<fsys::path> overrideRoot() {
  std::lock_guard lock(state().mutex);
  // Returns a copy, so callers use it after the lock is released.
  return state().overrideRoot;
}

fsys::path configDirectory() {
  if (auto root = overrideRoot()) return *root / "config" / applicationName();
  return absoluteEnvironmentPath("XDG_CONFIG_HOME").value_or(homeDirectory() / ".config") /
         applicationName();
}

fsys::path cacheDirectory() {
  if (auto root = overrideRoot()) return *root / "cache" / applicationName();
  return absoluteEnvironmentPath("XDG_CACHE_HOME").value_or(homeDirectory() / ".cache") /
         applicationName();
}

fsys::path dataDirectory() {
  if (auto root = overrideRoot()) return *root / "data" / applicationName();
  return absoluteEnvironmentPath("XDG_DATA_HOME").value_or(homeDirectory() / ".local/share") /
         applicationName();
}

fsys::path runtimeDirectory() {
  if (auto root = overrideRoot()) return *root / "run" / applicationName();
  if (auto runtime = absoluteEnvironmentPath("XDG_RUNTIME_DIR")) {
    return *runtime / applicationName();
  }
  // The uid keeps users apart in the shared /tmp: uid 1000 with the default name gives
  // /tmp/app-1000.
  return fsys::path("/tmp") / (applicationName() + "-" + std::to_string(getuid()));
}

fsys::path picturesDirectory() {
  return userDirectory("XDG_PICTURES_DIR", "Pictures");
}

fsys::path videosDirectory() {
  return userDirectory("XDG_VIDEOS_DIR", "Videos");
}

fsys::path programDirectory() {
  std::error_code error;
  const fsys::path program = fsys::read_symlink("/proc/self/exe", error);
  // Reads the /proc/self/exe symlink; without /proc the error gives an empty path.
  return error ? fsys::path() : program.parent_path();
}

}  // namespace kit::paths
