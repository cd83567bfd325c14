#include "kit/foundation/Preferences.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"

namespace kit {
namespace fsys = std::filesystem;
using nlohmann::json;
namespace {

// An exclusive flock on a lock file beside the store, held for the object's lifetime.
// The lock file itself is never replaced, so every writer locks the same inode.
class ExclusiveFileLock {
 public:
  explicit ExclusiveFileLock(const fsys::path& lockFile)
      : fd_(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0) {
      console::log("preferences: cannot open the lock \"" + lockFile.string() +
                   "\": " + fs::describeErrno(errno));
      return;
    }
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~ExclusiveFileLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

 private:
  int fd_;
};

// The file's values, or why they cannot be used.
struct FileContents {
  json values = json::object();
  std::optional<std::string> problem;  // set when the file is corrupt or unreadable
};

// Settings are one flat object; anything nested deeper than this is not ours. Copying and
// writing a JSON value recurse once per level, so a file of a million "[" would overflow
// the stack at the next change if it were taken.
constexpr int kMaxNesting = 64;

// Whether `text` opens more than kMaxNesting arrays or objects inside one another
// (brackets inside strings do not count).
bool nestedTooDeeply(std::string_view text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxNesting) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

FileContents readFile(const fsys::path& file) {
  std::error_code code;
  if (!fsys::exists(fsys::symlink_status(file, code))) return {};
  auto text = fs::readText(file);
  if (!text) return {json::object(), "cannot be read"};
  if (nestedTooDeeply(*text)) return {json::object(), "is nested too deeply"};
  json parsed = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return {json::object(), "is not valid JSON"};
  if (!parsed.is_object()) return {json::object(), "does not hold a JSON object"};
  return {std::move(parsed), std::nullopt};
}

// Renames a bad file to "<name>.corrupt-<unix time>" so that nothing is lost silently.
void moveAside(const fsys::path& file, const std::string& problem) {
  const std::string base = file.string() + ".corrupt-" + std::to_string(std::time(nullptr));
  fsys::path target = base;
  std::error_code code;
  for (int n = 1; fsys::exists(fsys::symlink_status(target, code)); ++n) {
    target = base + "-" + std::to_string(n);
  }
  if (::rename(file.c_str(), target.c_str()) == 0) {
    console::log("preferences: \"" + file.string() + "\" " + problem + "; moved aside to \"" +
                 target.filename().string() + "\", starting with defaults");
  } else {
    console::log("preferences: \"" + file.string() + "\" " + problem +
                 " and cannot be moved aside (" + fs::describeErrno(errno) +
                 "); starting with defaults");
  }
}

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

json toJson(const Preferences::Value& value) {
  return std::visit([](const auto& v) { return json(v); }, value);
}

bool isStorable(const Preferences::Value& value) {
  const double* number = std::get_if<double>(&value);
  return number == nullptr || std::isfinite(*number);
}

}  // namespace

Preferences::Preferences(fsys::path file) : file_(std::move(file)) {}

Preferences& Preferences::standard() {
  // Never destroyed or replaced: callers may keep the reference across resetStandard().
  static Preferences instance(paths::configDirectory() / "preferences.json");
  return instance;
}

void Preferences::resetStandard() {
  standard().retarget(paths::configDirectory() / "preferences.json");
}

void Preferences::retarget(fsys::path file) {
  std::lock_guard lock(mutex_);
  file_ = std::move(file);
  values_ = json::object();
  loadedStamp_.reset();
}

std::optional<std::string> Preferences::string(const std::string& key) {
  std::lock_guard lock(mutex_);
  reloadIfChanged();
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool Preferences::boolean(const std::string& key) {
  std::lock_guard lock(mutex_);
  reloadIfChanged();
  auto it = values_.find(key);
  return it != values_.end() && it->is_boolean() && it->get<bool>();
}

std::int64_t Preferences::integer(const std::string& key) {
  std::lock_guard lock(mutex_);
  reloadIfChanged();
  auto it = values_.find(key);
  if (it == values_.end() || !it->is_number_integer()) return 0;
  // Integers above the signed range arrive as unsigned; they are not ours.
  if (it->is_number_unsigned() &&
      it->get<std::uint64_t>() >
          static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return 0;
  }
  return it->get<std::int64_t>();
}

bool Preferences::contains(const std::string& key) {
  std::lock_guard lock(mutex_);
  reloadIfChanged();
  return values_.contains(key);
}

void Preferences::setObject(const std::string& key, Value value) {
  if (!isStorable(value)) {
    console::log("preferences: refusing to store a non-finite number under \"" + key + "\"");
    return;
  }
  std::lock_guard lock(mutex_);
  write({{key, std::move(value)}});
}

void Preferences::setObjects(const std::vector<std::pair<std::string, Value>>& entries) {
  Changes changes;
  for (const auto& [key, value] : entries) {
    if (!isStorable(value)) {
      console::log("preferences: refusing to store a non-finite number under \"" + key + "\"");
      continue;
    }
    changes.emplace_back(key, value);
  }
  if (changes.empty()) return;
  std::lock_guard lock(mutex_);
  write(changes);
}

void Preferences::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  write({{key, std::nullopt}});
}

bool Preferences::synchronize() {
  std::lock_guard lock(mutex_);
  return load();
}

json Preferences::snapshot() {
  std::lock_guard lock(mutex_);
  reloadIfChanged();
  return values_;
}

void Preferences::reloadIfChanged() {
  if (!loadedStamp_ || *loadedStamp_ != stamp()) load();
}

bool Preferences::load() {
  // The stamp comes first: a replace during the read then shows up on the next read.
  const FileStamp before = stamp();
  FileContents contents = readFile(file_);
  bool healthy = true;
  if (contents.problem) {
    values_ = readForUpdate();  // moves the bad file aside under the lock
    loadedStamp_ = stamp();
    healthy = false;
  } else {
    values_ = std::move(contents.values);
    loadedStamp_ = before;
  }
  return healthy;
}

// Reads the file for a change; the caller holds the file lock, so a bad file found here
// is still the same bad file when it is moved aside.
json Preferences::readForUpdate() {
  ExclusiveFileLock fileLock(lockFile());
  FileContents contents = readFile(file_);
  if (contents.problem) moveAside(file_, *contents.problem);
  return std::move(contents.values);
}

void Preferences::write(const Changes& changes) {
  std::error_code code;
  fsys::create_directories(file_.parent_path(), code);
  ExclusiveFileLock fileLock(lockFile());
  FileContents contents = readFile(file_);
  if (contents.problem) moveAside(file_, *contents.problem);
  json values = std::move(contents.values);
  for (const auto& [key, value] : changes) {
    if (value) {
      values[key] = toJson(*value);
    } else {
      values.erase(key);
    }
  }
  // Invalid UTF-8 in a string is replaced rather than thrown about.
  const std::string text = values.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  if (auto error = fs::writeAtomically(file_, text)) {
    console::log("preferences: cannot save \"" + file_.string() + "\": " + *error);
  }
  // On a failed save the value still holds for this session.
  values_ = std::move(values);
  loadedStamp_ = stamp();
}

fsys::path Preferences::lockFile() const {
  return fsys::path(file_.string() + ".lock");
}

Preferences::FileStamp Preferences::stamp() const {
  struct stat info {};
  if (::stat(file_.c_str(), &info) != 0) return {};
  return {true, static_cast<std::uint64_t>(info.st_ino), static_cast<std::int64_t>(info.st_size),
          nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

}  // namespace kit
