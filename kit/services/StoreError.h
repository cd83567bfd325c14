#pragma once
// Why the object store could not be opened or saved: a description for people and the
// details behind it (file, SQLite result code), shown together in a fault message.

#include <string>

namespace kit {

struct StoreError {
  /// What went wrong ("unable to open database file").
  std::string description;
  /// The facts behind it, as "{key = value, ...}".
  std::string details;
};

}  // namespace kit
