#pragma once
// The preferences store: a flat map of keys to booleans, integers, floating-point
// numbers and strings, kept as one JSON object in a file.
//
// - Absent keys read as nothing (string), false (boolean) and 0 (integer); a value of
//   another type reads as absent.
// - Every setter writes the file at once (read-modify-write under a file lock, then an
//   atomic replace), so nothing set is lost if the app dies. synchronize() re-reads the
//   file, so a second store over the same file sees what the first wrote; reads also
//   notice a replaced file on their own (one stat per read).
// - Setters lock "<file>.lock" (flock) around read-modify-write, so stores in several
//   threads or processes never lose each other's keys.
// - A corrupt or unreadable file is moved aside (preferences.json.corrupt-<time>) with
//   one console line, and the store starts empty.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace kit {

class Preferences {
 public:
  using Value = std::variant<bool, std::int64_t, double, std::string>;

  /// A store over `file` (created when first written).
  explicit Preferences(std::filesystem::path file);

  /// The app's store: paths::configDirectory() / "preferences.json".
  static Preferences& standard();
  /// Re-opens the standard store (tests and a changed data folder).
  static void resetStandard();

  /// The string under `key`, or nothing when absent or not a string.
  std::optional<std::string> string(const std::string& key);
  /// The boolean under `key`; false when absent or not a boolean.
  bool boolean(const std::string& key);
  /// The integer under `key`; 0 when absent or not an integer.
  std::int64_t integer(const std::string& key);
  /// True when `key` holds any value.
  bool contains(const std::string& key);

  /// Stores any supported value under `key` (a non-finite number is refused with a
  /// console line: JSON cannot hold it).
  void setObject(const std::string& key, Value value);
  /// Stores a string.
  void setString(const std::string& key, const std::string& value) { setObject(key, value); }
  /// Stores a boolean.
  void setBoolean(const std::string& key, bool value) { setObject(key, value); }
  /// Stores an integer.
  void setInteger(const std::string& key, std::int64_t value) { setObject(key, value); }
  /// Stores several values in one write: all of them land in the file together or, when
  /// the write fails, none (each non-finite number is refused as by setObject).
  void setObjects(const std::vector<std::pair<std::string, Value>>& entries);
  /// Removes `key` (nothing happens when it is absent).
  void remove(const std::string& key);
  /// Re-reads the file so that values written by another store are seen; true on success
  /// (false when the file was corrupt and has been moved aside).
  bool synchronize();

  /// Every key and value, as one flat JSON object.
  nlohmann::json snapshot();
  /// The file behind the store.
  const std::filesystem::path& file() const { return file_; }

 private:
  // What identifies one version of the file: an atomic replace always brings a new inode,
  // and size and times catch the rest. `exists` is false while there is no file.
  struct FileStamp {
    bool exists = false;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;
    bool operator==(const FileStamp&) const = default;
  };

  void reloadIfChanged();
  bool load();
  using Changes = std::vector<std::pair<std::string, std::optional<Value>>>;
  /// Applies `changes` (a value, or nothing to remove the key) to the file in one write.
  void write(const Changes& changes);
  nlohmann::json readForUpdate();
  void retarget(std::filesystem::path file);
  std::filesystem::path lockFile() const;
  FileStamp stamp() const;

  std::filesystem::path file_;
  std::mutex mutex_;
  nlohmann::json values_ = nlohmann::json::object();
  std::optional<FileStamp> loadedStamp_;  // nothing until the file was first read
};

}  // namespace kit
