#pragma once
// The object store's main context: reads the store's metadata and collects changes to it
// until save(), which writes them in one transaction. Owned by its ObjectStore.

#include <map>
#include <optional>
#include <string>

#include "kit/services/StoreError.h"

struct sqlite3;

namespace kit {

class ObjectContext {
 public:
  ObjectContext() = default;
  ObjectContext(const ObjectContext&) = delete;
  ObjectContext& operator=(const ObjectContext&) = delete;

  /// Used by the store: the open database, or nullptr once it closes.
  void attach(sqlite3* database) { database_ = database; }

  /// True when something changed since the last successful save.
  bool hasChanges() const { return !pending_.empty(); }
  /// Writes the changes in one transaction; on failure nothing is written, the changes
  /// stay pending and the error says why.
  std::optional<StoreError> save();

  /// A metadata value: the pending change if there is one, else what the store holds.
  std::optional<std::string> metadata(const std::string& key) const;
  /// Changes a metadata value (written by the next save()).
  void setMetadata(const std::string& key, const std::string& value);

 private:
  std::optional<StoreError> writePending();

  sqlite3* database_ = nullptr;  // the store's handle, owned by the store
  std::map<std::string, std::string> pending_;
};

}  // namespace kit
