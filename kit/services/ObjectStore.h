#pragma once
// The object-store container: a named store kept as one SQLite file in the app's data
// folder (paths::dataDirectory() / "NAME.sqlite"). Apps that keep no objects still get a
// real, versioned file: a metadata table (name, format version, creation time) that the
// main context can add keys to.
//
// - loadPersistentStores() opens the file, creating it and its folder when missing. A
//   file that is not a store of ours is left untouched and reported.
// - The main context collects changes in memory; save() writes them in one transaction,
//   so a failed save leaves the file as it was and the changes pending.
// Main thread only.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "kit/services/ObjectContext.h"
#include "kit/services/StoreError.h"

struct sqlite3;

namespace kit {

class ObjectStore {
 public:
  /// The version written into new files; newer files are refused.
  static constexpr int kFormatVersion = 1;

  /// A container named `name`, kept in paths::dataDirectory() / (name + ".sqlite").
  explicit ObjectStore(std::string name);
  /// A container kept in `file`.
  ObjectStore(std::string name, std::filesystem::path file);
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  /// The container's name.
  const std::string& name() const { return name_; }
  /// The store file.
  const std::filesystem::path& file() const { return file_; }

  /// Opens (or creates) the store file; the error when it cannot be used. Loading twice
  /// does nothing the second time.
  std::optional<StoreError> loadPersistentStores();
  /// True once the store file is open.
  bool isLoaded() const { return database_ != nullptr; }
  /// The context the app reads and changes on the main thread.
  ObjectContext& mainContext() { return *mainContext_; }

 private:
  std::optional<StoreError> open();
  std::optional<StoreError> prepareSchema();
  StoreError errorFromDatabase(const std::string& what) const;
  void close();

  std::string name_;
  std::filesystem::path file_;
  sqlite3* database_ = nullptr;
  std::unique_ptr<ObjectContext> mainContext_;
};

}  // namespace kit
