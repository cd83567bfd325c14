#pragma once
// The saved presets: each one a folder below DATA/presets holding "preset.json" (the
// set-up and the name the user gave it) and copies of its pictures ("contact.png",
// "call.png", "hang.png", only those the set-up had). The folder's name is made from the
// preset's name by keeping ASCII letters and digits only, so user text never becomes a
// path; the name itself lives inside the JSON. Every file is written atomically, and a
// new preset appears only once complete (it is built in a hidden folder and renamed into
// place). Saving, renaming and deleting post didChangeNotification.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/QBPreset.h"

class QBPresetStore {
 public:
  /// A part of a preset that could not be applied because its file is gone.
  struct MissingPart {
    enum Kind { photo, ringtone, voiceMessage, videoMessage, callWallpaper, hangWallpaper };
    Kind kind;
    /// What the preset named: the ringtone's or recording's name, the picture's file.
    std::string detail;
    bool operator==(const MissingPart&) const = default;
  };

  /// Names longer than this (in bytes) are refused.
  static constexpr std::size_t kMaxNameLength = 60;

  /// DATA/presets.
  static std::filesystem::path directory();
  /// Every readable preset, sorted by name (letter case aside); a preset file that cannot
  /// be read is left out with a console line, and left on disk as it is.
  static std::vector<QBPreset> list();
  /// The preset with exactly this name.
  static std::optional<QBPreset> find(std::string_view name);
  /// The set-up the stores hold now, under `name`.
  static QBPreset current(std::string name);

  /// Why `name` (after trimming blanks) cannot name a preset: empty, too long, holding a
  /// control character; nothing when it can.
  static std::optional<std::string> checkName(std::string_view name);
  /// `name` without leading and trailing blanks and line breaks.
  static std::string trimmedName(std::string_view name);

  /// Saves the current set-up under `name` (trimmed); the error text when the name is
  /// refused or taken, or a file cannot be written (nothing is left half-saved).
  static std::optional<std::string> save(std::string_view name);
  /// Renames preset `from` to `to` (trimmed); the error text on failure.
  static std::optional<std::string> rename(std::string_view from, std::string_view to);
  /// Deletes preset `name` and its pictures; the error text on failure.
  static std::optional<std::string> remove(std::string_view name);

  /// Writes the preset named `name` into the stores, part by part, and posts the style's and the
  /// video message's change notifications so that every screen showing them reads them again. A
  /// part whose file is gone (a deleted recording, an imported ringtone or video that was removed,
  /// a picture copy missing from the preset's folder) keeps today's value and is returned;
  /// everything else is applied. Nothing when no preset has that name.
  static std::optional<std::vector<MissingPart>> apply(std::string_view name);

  /// The part in a console line's words ("the voice message \"Greeting\"").
  static std::string describe(const MissingPart& part);

  /// The folder name a preset named `name` gets (before a number is added to make it
  /// unique): lower-case ASCII letters and digits, other runs of characters as one "-".
  static std::string folderNameFor(std::string_view name);

  /// "com.zembra.quibo3.presets.didchange".
  static const std::string& didChangeNotification();
};
