#pragma once
// The preferences store: a flat map of keys to booleans, integers, floating-point
// numbers and strings, kept as one JSON object in a file.
//
// - Absent keys read as nothing (string), false (boolean) and 0 (integer); a value of
//   another type reads as absent.
// - Every setter writes the file at once (read-modify-write under a file lock, then an
//   atomic replace), so nothing set is lost if the app dies. synchronize() re-reads the
//   file, so a second store over the same file sees what the first wrote.
// - A corrupt or unreadable file is moved aside (preferences.json.corrupt-<time>) with
//   one console line, and the store starts empty.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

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

  /// Stores any supported value under `key`.
  void setObject(const std::string& key, Value value);
  /// Stores a string.
  void setString(const std::string& key, const std::string& value) { setObject(key, value); }
  /// Stores a boolean.
  void setBoolean(const std::string& key, bool value) { setObject(key, value); }
  /// Stores an integer.
  void setInteger(const std::string& key, std::int64_t value) { setObject(key, value); }
  /// Removes `key` (nothing happens when it is absent).
  void remove(const std::string& key);
  /// Re-reads the file so that values written by another store are seen; true on success.
  bool synchronize();

  /// Every key and value, as one flat JSON object.
  nlohmann::json snapshot();
  /// The file behind the store.
  const std::filesystem::path& file() const { return file_; }

 private:
  void reloadIfChanged();
  void load();
  void write(const std::string& key, const std::optional<Value>& value);

  std::filesystem::path file_;
  std::mutex mutex_;
  nlohmann::json values_ = nlohmann::json::object();
  std::optional<std::filesystem::file_time_type> loadedTime_;
  std::uintmax_t loadedSize_ = 0;
};

}  // namespace kit
