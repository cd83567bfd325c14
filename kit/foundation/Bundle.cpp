/*
 * Resolves resource files inside one resources folder, which is chosen again on each call:
 * QUIBO_RESOURCES when it names a directory, else the first configured candidate that is a
 * directory. Every lookup checks the subdirectory, name and extension part by part before joining
 * them, rejecting empty, ".", ".." and NUL-holding parts. path builds an exact file name,
 * pathForName scans a folder by stem, and data reads the bytes of whatever path finds.
 */
#include "kit/foundation/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "kit/foundation/FileSystem.h"

namespace kit {
namespace fsys = std::filesystem;
namespace {

bool isDirectory(const fsys::path& path) {
  std::error_code ignored;
  // Errors such as a missing or unreadable path are swallowed and read as false.
  return !path.empty() && fsys::is_directory(path, ignored);
}

bool isRegularFile(const fsys::path& path) {
  std::error_code ignored;
  return fsys::is_regular_file(path, ignored);
}

// One path component: never empty, never "." or "..", never holding a "/".
bool isPlainComponent(std::string_view part) {
  // For example, "a.png" passes, while "", "..", "a/b" and any part holding a NUL fail.
  return !part.empty() && part != "." && part != ".." && part.find('/') == std::string_view::npos &&
         part.find('\0') == std::string_view::npos;
}

// A subfolder of the resources ("sounds", "images/themes"); empty means the top folder.
bool isSafeSubdirectory(std::string_view subdirectory) {
  // Checks each slash-separated part: "images/themes" passes, while "/images", "images//x" and
  // "../x" fail on an empty or ".." part. A trailing slash is accepted, because the loop ends on
  // the empty rest.
  while (!subdirectory.empty()) {
    const std::size_t slash = subdirectory.find('/');
    if (!isPlainComponent(subdirectory.substr(0, slash))) return false;
    if (slash == std::string_view::npos) break;
    subdirectory.remove_prefix(slash + 1);
  }
  return true;
}

}  // namespace

Bundle& Bundle::main() {
  // A function-local static, created on first use and shared by every caller.
  static Bundle instance;
  return instance;
}

void Bundle::configure(std::vector<fsys::path> resourceCandidates, std::string version,
                       std::string build) {
  candidates_ = std::move(resourceCandidates);
  version_ = std::move(version);
  build_ = std::move(build);
}

fsys::path Bundle::resourcesDirectory() const {
  // The environment is read on every call, so a change to QUIBO_RESOURCES affects the next lookup.
  // A value that is set but is not a directory falls through to the candidates.
  if (const char* fromEnvironment = std::getenv("QUIBO_RESOURCES")) {
    if (isDirectory(fromEnvironment)) return fromEnvironment;
  }
  for (const fsys::path& candidate : candidates_) {
    if (isDirectory(candidate)) return candidate;
  }
  // An empty result makes path, pathForName and data return nothing.
  return {};
}

std::optional<fsys::path> Bundle::path(std::string_view subdirectory, std::string_view name,
                                       std::string_view extension) const {
  if (!isSafeSubdirectory(subdirectory) || !isPlainComponent(name)) return std::nullopt;
  if (!extension.empty() && !isPlainComponent(extension)) return std::nullopt;
  const fsys::path root = resourcesDirectory();
  if (root.empty()) return std::nullopt;
  std::string fileName(name);
  // With an empty extension the file name is just name, with no trailing dot.
  if (!extension.empty()) fileName.append(".").append(extension);
  fsys::path candidate = root / fsys::path(subdirectory) / fileName;
  // Only a regular file counts; a directory with that name gives nothing.
  if (!isRegularFile(candidate)) return std::nullopt;
  return candidate;
}

std::optional<fsys::path> Bundle::pathForName(std::string_view subdirectory,
                                              std::string_view name) const {
  if (!isSafeSubdirectory(subdirectory) || !isPlainComponent(name)) return std::nullopt;
  const fsys::path root = resourcesDirectory();
  if (root.empty()) return std::nullopt;
  std::error_code code;
  std::vector<fsys::path> matches;
  // An error opening or advancing the iterator ends the scan quietly, so a missing subdirectory
  // gives nothing.
  for (fsys::directory_iterator it(root / fsys::path(subdirectory), code), end; !code && it != end;
       it.increment(code)) {
    const fsys::path& entry = it->path();
    // stem drops only the last extension, so for "logo" both "logo.png" and "logo.svg" match and
    // min_element picks "logo.png". "logo.tar.gz" has stem "logo.tar" and does not match.
    if (entry.stem() == name && isRegularFile(entry)) matches.push_back(entry);
  }
  if (matches.empty()) return std::nullopt;
  // Directory order differs between file systems; the smallest name wins everywhere.
  return *std::min_element(matches.begin(), matches.end());
}

std::optional<std::vector<std::uint8_t>> Bundle::data(std::string_view subdirectory,
                                                      std::string_view name,
                                                      std::string_view extension) const {
  auto found = path(subdirectory, name, extension);
  if (!found) return std::nullopt;
  return fs::readBytes(*found);
}

}  // namespace kit
