#pragma once
// One saved set-up of the fake call: the caller (name, label, whether a photo goes with
// it), the call style, the ringtone with its switches, the voice and video messages, the
// after-call choices and whether the two wallpapers are the user's own. The pictures
// themselves are files beside the preset's JSON (QBPresetStore). A preset is a value:
// reading the stores into one (current) and writing one back are the store's work.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/QBVideoRecord.h"

struct QBPreset {
  /// The name the user gave it, as typed (kept inside the JSON, never a path).
  std::string name;

  /// The stored caller name and label; absent when the user never set one (the call then
  /// shows the localized defaults).
  std::optional<std::string> callerName;
  std::optional<std::string> callerLabel;
  bool hasPhoto = false;

  /// The call style's raw value.
  int style = 0;

  /// The selected ringtone's name; absent before the first-launch defaults.
  std::optional<std::string> ringtoneName;
  bool vibrate = false;
  bool mute = false;

  /// The voice recording's path; absent for no voice message.
  std::optional<std::string> voiceMessagePath;
  /// The video message: a built-in one, or an imported one by its file name in "videom".
  bool videoIsBuiltIn = true;
  int videoBuiltInIndex = 0;
  std::string videoFileName;

  /// The after-call choices, as stored.
  std::int64_t callEndBehavior = 0;
  std::int64_t videoEndBehavior = 0;

  /// Whether the call and call-ended wallpapers are the user's pictures.
  bool hasCallWallpaper = false;
  bool hasHangWallpaper = false;

  /// The video message this preset selects.
  QBVideoRecord videoRecord() const;

  /// The preset as the JSON its file holds.
  nlohmann::json toJson() const;
  /// The preset a file's JSON describes; nothing (with the reason in `error`) when a field
  /// is missing or of the wrong type, or the style is not one.
  static std::optional<QBPreset> fromJson(const nlohmann::json& json, std::string* error);

  bool operator==(const QBPreset&) const = default;
};
