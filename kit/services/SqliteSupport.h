#pragma once
// Small RAII helpers over the SQLite C API for the object store: a prepared statement
// with bound text parameters (values never become part of the SQL) and the error text.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "kit/services/StoreError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kit::sqlite {

/// The database's last error as a StoreError ("what: message", code and file in details).
StoreError lastError(sqlite3* database, const std::string& what);

/// Runs SQL without parameters (schema and transaction statements); the error on failure.
std::optional<StoreError> execute(sqlite3* database, const char* sql);

class Statement {
 public:
  /// Prepares `sql` and binds `texts` to its parameters ?1, ?2, ...
  Statement(sqlite3* database, const char* sql, std::initializer_list<std::string_view> texts);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  /// True when preparing and binding worked.
  bool valid() const { return statement_ != nullptr; }
  /// Steps once: true while a row is available (false when done or failed).
  bool nextRow();
  /// True when the last step finished the statement without an error.
  bool finished() const { return finished_; }
  /// Column `index` of the current row as text (NULL reads as "").
  std::string text(int index) const;
  /// Column `index` of the current row as an integer.
  long long integer(int index) const;

 private:
  sqlite3_stmt* statement_ = nullptr;
  bool finished_ = false;
};

}  // namespace kit::sqlite
