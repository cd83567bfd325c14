/*
 * Copies user files into the app's folders according to their extension. problemWith screens each
 * file, kindOf picks sound or video, and copyInto writes a hidden temporary copy into each target
 * folder, then hard-links it under the first free name that freeName finds. importFiles collects
 * the paths it made and a reason for each failure into a Result, logging each outcome. importInbox
 * runs importFiles one file at a time over the inbox's non-hidden entries in sorted order.
 */
#include "model/QBImporter.h"

#include <unistd.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <system_error>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "model/ICFileManager.h"

namespace {

// These are matched against the lowercased extension, dot included, so "Song.MP3" counts as a
// sound and a name without an extension matches neither list.
constexpr std::array<std::string_view, 8> kSoundExtensions = {".mp3",  ".m4a", ".wav",  ".ogg",
                                                              ".flac", ".aac", ".opus", ".caf"};
constexpr std::array<std::string_view, 5> kVideoExtensions = {".mp4", ".mov", ".m4v", ".webm",
                                                              ".mkv"};

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A name in `folder` not taken yet: the file's own, else with " 2", " 3", ... before the
// extension.
std::filesystem::path freeName(const std::filesystem::path& folder,
                               const std::filesystem::path& name) {
  std::error_code error;
  auto candidate = folder / name;
  // With "Song.mp3" and "Song 2.mp3" present, the result is "Song 3.mp3". Counting stops at 9999,
  // and that name is returned even if it is taken, in which case the link in copyInto fails with
  // EEXIST.
  for (int number = 2; std::filesystem::exists(candidate, error) && number < 10000; ++number) {
    candidate =
        folder / (name.stem().string() + " " + std::to_string(number) + name.extension().string());
  }
  return candidate;
}

// Copies beside the destination under a temporary name, then links it into place: the
// file appears whole, and a name taken meanwhile is never replaced.
std::optional<std::string> copyInto(const std::filesystem::path& source,
                                    const std::filesystem::path& folder, std::string& made) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return error.message();
  // Named as the atomic writes name theirs, so a copy cut off by a crash is swept at start.
  const auto temporary =
      folder / ("." + source.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-0");
  // overwrite_existing lets a leftover temporary with the same name be reused, since the name
  // depends only on the file name and the process.
  std::filesystem::copy_file(source, temporary, std::filesystem::copy_options::overwrite_existing,
                             error);
  if (error) return error.message();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto target = freeName(folder, source.filename());
    // link refuses with EEXIST when the chosen name appeared after freeName looked, and the loop
    // then asks freeName again; any other error ends the attempts.
    if (::link(temporary.c_str(), target.c_str()) == 0) {
      std::filesystem::remove(temporary, error);
      made = target.string();
      return std::nullopt;
    }
    if (errno != EEXIST) break;
  }
  // errno is read before remove can change it; after 100 name clashes in a row, the reason given
  // is the EEXIST description.
  const std::string why = kit::fs::describeErrno(errno);
  std::filesystem::remove(temporary, error);
  return why;
}

std::optional<std::string> problemWith(const std::filesystem::path& file) {
  std::error_code error;
  // The check follows symbolic links, so a link to a regular file is accepted, while a folder or a
  // missing path is "not a file".
  if (!std::filesystem::is_regular_file(file, error)) return "not a file";
  if (auto problem = kit::fs::checkFileName(file.filename().string())) return *problem;
  if (!QBImporter::kindOf(file)) return "not a sound or a video Quibo can use";
  return std::nullopt;
}

}  // namespace

std::optional<QBImporter::Kind> QBImporter::kindOf(const std::filesystem::path& path) {
  const std::string extension = lower(path.extension().string());
  auto has = [&](const auto& list) {
    return std::find(list.begin(), list.end(), extension) != list.end();
  };
  if (has(kSoundExtensions)) return Kind::sound;
  if (has(kVideoExtensions)) return Kind::video;
  return std::nullopt;
}

QBImporter::Result QBImporter::importFiles(const std::vector<std::filesystem::path>& files) {
  Result result;
  const auto& manager = ICFileManager::shared();
  for (const auto& file : files) {
    if (auto problem = problemWith(file)) {
      result.skipped.push_back(file.string() + ": " + *problem);
      kit::console::log("import: skipped " + result.skipped.back());
      continue;
    }
    std::vector<std::string> folders;
    // The dereference relies on problemWith having already rejected every file without a kind.
    if (*kindOf(file) == Kind::sound) {
      folders = {manager.ringtonesDirectory(), manager.voiceMessagesDirectory()};
    } else {
      folders = {manager.videoMessagesDirectory()};
    }
    // Each folder is tried on its own, so a sound can yield one imported path and one skipped line
    // when only one of its two copies fails.
    for (const auto& folder : folders) {
      std::string made;
      if (auto problem = copyInto(file, folder, made)) {
        result.skipped.push_back(file.string() + ": " + *problem);
        kit::console::log("import: cannot copy " + result.skipped.back());
        continue;
      }
      result.imported.push_back(made);
      kit::console::log("import: " + file.string() + " -> " + made);
    }
  }
  return result;
}

std::filesystem::path QBImporter::inboxFolder() {
  return kit::paths::dataDirectory() / "import";
}

QBImporter::Result QBImporter::importInbox() {
  Result total;
  std::error_code error;
  std::vector<std::filesystem::path> files;
  // A listing error ends the loop, and the files found up to that point are still imported.
  for (std::filesystem::directory_iterator entry(inboxFolder(), error), end; !error && entry != end;
       entry.increment(error)) {
    if (!entry->path().filename().string().starts_with(".")) files.push_back(entry->path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto result = importFiles({file});
    // Only a file that arrived everywhere it belongs leaves the inbox.
    if (result.skipped.empty()) std::filesystem::remove(file, error);
    // A failed removal is not checked, so such a file stays in the inbox and is copied again,
    // under a new numbered name, the next time the inbox is imported.
    total.imported.insert(total.imported.end(), result.imported.begin(), result.imported.end());
    total.skipped.insert(total.skipped.end(), result.skipped.begin(), result.skipped.end());
  }
  return total;
}
