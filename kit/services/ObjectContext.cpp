/*
 * Keeps metadata changes in a map sorted by key until save() upserts all of them inside one BEGIN
 * IMMEDIATE transaction. A failed write or commit rolls back and leaves the map untouched, so the
 * next save retries the same changes. Reads look in the map first, then in the attached database.
 */
#include "kit/services/ObjectContext.h"

#include "kit/services/SqliteSupport.h"

namespace kit {

std::optional<StoreError> ObjectContext::save() {
  if (!hasChanges()) return std::nullopt;
  if (!database_) return StoreError{"save: the store is not loaded", "{}"};
  // IMMEDIATE takes the write lock at the start, so a database locked by another writer fails here
  // before any row is written.
  if (auto error = sqlite::execute(database_, "BEGIN IMMEDIATE")) return error;
  if (auto error = writePending()) {
    sqlite::execute(database_, "ROLLBACK");
    return error;
  }
  if (auto error = sqlite::execute(database_, "COMMIT")) {
    sqlite::execute(database_, "ROLLBACK");
    return error;
  }
  pending_.clear();
  return std::nullopt;
}

std::optional<StoreError> ObjectContext::writePending() {
  for (const auto& [key, value] : pending_) {
    sqlite::Statement upsert(database_,
                             "INSERT INTO metadata (key, value) VALUES (?1, ?2) "
                             "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                             {key, value});
    upsert.nextRow();
    // A step that does not run to completion ends the loop at once, and save() then rolls back the
    // rows already written.
    if (!upsert.finished()) return sqlite::lastError(database_, "save");
  }
  return std::nullopt;
}

std::optional<std::string> ObjectContext::metadata(const std::string& key) const {
  if (auto found = pending_.find(key); found != pending_.end()) return found->second;
  if (!database_) return std::nullopt;
  sqlite::Statement query(database_, "SELECT value FROM metadata WHERE key = ?1", {key});
  if (query.nextRow()) return query.text(0);
  return std::nullopt;
}

void ObjectContext::setMetadata(const std::string& key, const std::string& value) {
  pending_[key] = value;
}

}  // namespace kit
