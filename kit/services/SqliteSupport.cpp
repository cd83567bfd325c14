/*
 * Wraps SQLite calls for the object store. lastError and execute turn failures into StoreError
 * values. Statement prepares SQL, binds text parameters, steps through rows and finalizes the
 * statement on destruction.
 */
#include "kit/services/SqliteSupport.h"

#include <sqlite3.h>

namespace kit::sqlite {

// Details carry SQLite's extended result code and the main database's file name, empty when SQLite
// gives none.
StoreError lastError(sqlite3* database, const std::string& what) {
  if (!database) return {what + ": no open store", "{}"};
  const char* file = sqlite3_db_filename(database, "main");
  return {what + ": " + sqlite3_errmsg(database),
          "{code = " + std::to_string(sqlite3_extended_errcode(database)) +
              ", file = " + (file ? file : "") + "}"};
}

// The SQL text serves as `what`, so the error quotes the failing statement.
std::optional<StoreError> execute(sqlite3* database, const char* sql) {
  if (sqlite3_exec(database, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return std::nullopt;
  return lastError(database, sql);
}

Statement::Statement(sqlite3* database, const char* sql,
                     std::initializer_list<std::string_view> texts) {
  // Finalizing also covers a statement left by a failed prepare. A null statement_ is what makes
  // valid() false.
  if (sqlite3_prepare_v2(database, sql, -1, &statement_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    return;
  }
  int index = 1;
  for (std::string_view text : texts) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the views need only live during the
    // constructor. Indices start at 1, matching ?1.
    if (sqlite3_bind_text(statement_, index++, text.data(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT) != SQLITE_OK) {
      sqlite3_finalize(statement_);
      statement_ = nullptr;
      return;
    }
  }
}

Statement::~Statement() {
  sqlite3_finalize(statement_);
}

// finished_ is set only on SQLITE_DONE, so an error leaves it false and callers can tell an end
// from a failure. Once finished, further calls return false without stepping.
bool Statement::nextRow() {
  if (!statement_ || finished_) return false;
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  finished_ = result == SQLITE_DONE;
  return false;
}

std::string Statement::text(int index) const {
  const auto* bytes = sqlite3_column_text(statement_, index);
  // The byte count is used rather than the terminating NUL, so text with embedded NUL bytes is
  // kept whole.
  const int size = sqlite3_column_bytes(statement_, index);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size))
               : std::string();
}

long long Statement::integer(int index) const {
  return sqlite3_column_int64(statement_, index);
}

}  // namespace kit::sqlite
