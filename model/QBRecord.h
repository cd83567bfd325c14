#pragma once
// One voice recording in "vm", or the entry that stands for no voice message.

#include <optional>
#include <string>

struct QBRecord {
  /// Absolute path of the recording; present whenever isNone is false.
  std::optional<std::string> filePath;
  /// True for the "no voice message" entry, which has no file.
  bool isNone = false;

  /// The entry that stands for no voice message.
  static QBRecord none();
  /// A recording at `path`.
  static QBRecord atPath(std::string path);
  /// The display title: the localized "t_none", or the file name without its extension.
  std::string title() const;
};
