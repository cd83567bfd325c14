#pragma once
// One ringtone: a built-in sound of the app package, or a file imported into "ringtones".
// Exactly one of assetName and url is present.

#include <filesystem>
#include <optional>
#include <string>

struct QBRingtoneAsset {
  /// The built-in sound's resource name ("opening"); absent for imported files.
  std::optional<std::string> assetName;
  /// The display name, which is also what the selection remembers.
  std::optional<std::string> name;
  /// "m4a" for built-ins; the file's extension ("" when it has none) for imported files.
  std::optional<std::string> extension;
  /// The imported file; absent for built-ins.
  std::optional<std::filesystem::path> url;

  /// An imported ringtone from an absolute file path.
  static QBRingtoneAsset fromPath(const std::string& path);
  /// A built-in ringtone.
  static QBRingtoneAsset builtIn(std::string assetName, std::string name);

  bool operator==(const QBRingtoneAsset&) const = default;
};
