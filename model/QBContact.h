#pragma once
// The caller shown by the fake call: name, label and photo, read through on every use.

#include <optional>
#include <string>

#include "kit/graphics/Image.h"

class QBContact {
 public:
  /// The stored name (even when empty), else the localized "t_def_contact".
  static std::string name();
  /// The stored label (even when empty), else the localized "t_def_label".
  static std::string label();
  /// Path of "contact.png" in the wallpapers folder when that file exists.
  static std::optional<std::string> photoPath();
  /// True when a caller photo file exists.
  static bool hasPhoto();
  /// The caller photo when it exists and decodes, else the "ic_contact" placeholder.
  static kit::Image photo();
};
