/*
 * Opens one SQLite file per named store and hands its handle to the main context only once the
 * schema is ready. Loading checks the name, creates the folder and opens the file with a
 * two-second busy wait. It then reads user_version: a current file is used as it is, a newer one
 * is refused, and a new or older one gets the metadata table, its name and creation keys, and the
 * version in one transaction. Any failure after opening closes the handle, so isLoaded() stays
 * false and a later load tries again.
 */
#include "kit/services/ObjectStore.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "kit/services/SqliteSupport.h"

namespace kit {
namespace fsys = std::filesystem;

namespace {

// Whole seconds since the system clock's epoch, as decimal text; this is stored as the "created"
// value.
std::string nowAsSeconds() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

}  // namespace

ObjectStore::ObjectStore(std::string name)
    : ObjectStore(name, paths::dataDirectory() / (name + ".sqlite")) {}

ObjectStore::ObjectStore(std::string name, fsys::path file)
    : name_(std::move(name)), file_(std::move(file)), mainContext_(std::make_unique<ObjectContext>()) {}

ObjectStore::~ObjectStore() {
  close();
}

std::optional<StoreError> ObjectStore::loadPersistentStores() {
  if (isLoaded()) return std::nullopt;
  // The name becomes part of the file name: refuse anything that could leave the folder.
  if (auto problem = fs::checkFileName(name_)) {
    return StoreError{"the store name \"" + name_ + "\" cannot name a file: " + *problem, "{}"};
  }
  if (auto error = open()) return error;
  if (auto error = prepareSchema()) {
    close();
    return error;
  }
  // Attached last, so the context never sees a handle whose schema check failed.
  mainContext_->attach(database_);
  return std::nullopt;
}

std::optional<StoreError> ObjectStore::open() {
  std::error_code folderError;
  // create_directories also succeeds when the folders already exist; only a real failure sets
  // folderError.
  fsys::create_directories(file_.parent_path(), folderError);
  if (folderError) {
    return StoreError{"cannot create " + file_.parent_path().string() + ": " + folderError.message(),
                      "{file = " + file_.string() + "}"};
  }
  // With SQLITE_OPEN_CREATE a missing file is created empty. Its user_version then reads 0, which
  // sends it down the creation path in prepareSchema().
  const int result = sqlite3_open_v2(file_.c_str(), &database_,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (result != SQLITE_OK) {
    // The error is read from the handle before close() frees it; a null handle is handled inside
    // errorFromDatabase().
    StoreError error = errorFromDatabase("open");
    close();
    return error;
  }
  // Waits up to 2000 ms for another connection's lock before a statement reports busy.
  sqlite3_busy_timeout(database_, 2000);
  return std::nullopt;
}

// A new file gets the metadata table and its first keys in one transaction; an existing
// one is checked (reading it is what reveals a file that is not a database).
std::optional<StoreError> ObjectStore::prepareSchema() {
  sqlite::Statement version(database_, "PRAGMA user_version", {});
  // A file that is not a database fails here, on its first read, before anything is written to it.
  if (!version.nextRow()) return errorFromDatabase("read");
  const long long formatVersion = version.integer(0);
  if (formatVersion > kFormatVersion) {
    return StoreError{"the store was written by a newer version (format " +
                          std::to_string(formatVersion) + ")",
                      "{file = " + file_.string() + "}"};
  }
  // Example: with kFormatVersion 1, a file at 1 returns here, one at 2 was refused above, and a
  // new file at 0 goes on to creation.
  if (formatVersion == kFormatVersion) return std::nullopt;

  if (auto error = sqlite::execute(database_, "BEGIN IMMEDIATE")) return error;
  const std::string setVersion = "PRAGMA user_version = " + std::to_string(kFormatVersion);
  std::optional<StoreError> error = sqlite::execute(
      database_, "CREATE TABLE IF NOT EXISTS metadata (key TEXT PRIMARY KEY NOT NULL, "
                 "value TEXT NOT NULL)");
  // INSERT OR IGNORE keeps keys that are already present, so a file that already has a name or
  // creation time keeps them.
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"name", name_},
                                   {"created", nowAsSeconds()}}) {
    if (error) break;
    sqlite::Statement insert(database_, "INSERT OR IGNORE INTO metadata VALUES (?1, ?2)",
                             {key, value});
    insert.nextRow();
    if (!insert.finished()) error = errorFromDatabase("create");
  }
  // The version is written last, inside the transaction, so a file counts as prepared only after
  // every earlier step succeeded.
  if (!error) error = sqlite::execute(database_, setVersion.c_str());
  if (!error) error = sqlite::execute(database_, "COMMIT");
  if (error) sqlite::execute(database_, "ROLLBACK");
  return error;
}

StoreError ObjectStore::errorFromDatabase(const std::string& what) const {
  // A null handle means sqlite3_open_v2 could not allocate one, so there is no database message to
  // read.
  if (!database_) return {what + ": out of memory", "{file = " + file_.string() + "}"};
  return sqlite::lastError(database_, what);
}

void ObjectStore::close() {
  // Detached first so the context never reads through a closed handle. Closing a null handle does
  // nothing, so close() may run more than once.
  mainContext_->attach(nullptr);
  sqlite3_close_v2(database_);
  database_ = nullptr;
}

}  // namespace kit
