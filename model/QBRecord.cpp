/*
 * Builds the two kinds of voice-message entry and their titles; "/a/vm/Greeting.m4a" gets the
 * title "Greeting".
 */
#include "model/QBRecord.h"

#include <filesystem>

#include "kit/foundation/Strings.h"

QBRecord QBRecord::none() {
  return QBRecord{std::string(), true};
}

QBRecord QBRecord::atPath(std::string path) {
  return QBRecord{std::move(path), false};
}

std::string QBRecord::title() const {
  if (isNone) return kit::L("t_none");
  return std::filesystem::path(filePath.value_or("")).stem().string();
}
