#pragma once
// The launcher entry (io.github.quibo.Quibo.desktop) and its quick actions: "Call in 10
// seconds", "Call in 1 minute" and one per preset, up to kMaxPresetActions, each running
// `quibo URL` (which hands the URL to the running Quibo or starts one).
//
// The installed entry is static and has the two fixed actions. Presets are the user's, so
// while there are any the app keeps a user-level copy of the entry with their actions in
// $XDG_DATA_HOME/applications, where launchers look first: it is rewritten atomically
// whenever a preset is saved, renamed or deleted, and removed again when the last preset
// goes. A copy there that the app did not write (no "X-Quibo-Generated" line) is the
// user's own and is never touched.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QBDesktopEntry {
 public:
  static constexpr const char* kFileName = "io.github.quibo.Quibo.desktop";
  /// How many presets get an action of their own (launchers show only a few).
  static constexpr std::size_t kMaxPresetActions = 4;
  /// The delay a preset's action asks for, in seconds.
  static constexpr int kPresetDelay = 10;
  /// The line that marks a copy the app wrote.
  static constexpr const char* kGeneratedMark = "X-Quibo-Generated=true";

  /// The entry with the fixed actions and one per preset name (the first
  /// kMaxPresetActions); without names, exactly the installed entry.
  static std::string text(const std::vector<std::string>& presetNames);
  /// The URL a quick action hands over: the delay and, when given, the preset, its name
  /// percent-encoded.
  static std::string callURL(int delay, const std::optional<std::string>& preset = std::nullopt);
  /// $XDG_DATA_HOME/applications/io.github.quibo.Quibo.desktop (below the data folder's
  /// root with an override root).
  static std::filesystem::path userCopyPath();
  /// Writes or removes the user-level copy for the presets there are now; the error text
  /// when it cannot (also one console line).
  static std::optional<std::string> refreshUserCopy(const std::vector<std::string>& presetNames);
};
