#pragma once
// Brings the user's own files into Quibo, whichever way they come: dropped on the window,
// given to `quibo --import FILE...`, or copied into the import folder (<data>/import),
// which is emptied whenever the app starts or the home screen shows. The file's type
// decides where it goes: a sound becomes both a ringtone and a voice message (copied into
// "ringtones" and "vm"), a video a video message ("videom"). A name already taken gets a
// number ("Song 2.mp3"); nothing is ever replaced, and each copy appears whole or not at
// all. Files of other types, folders and unreadable files are skipped with a reason.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class QBImporter {
 public:
  enum class Kind { sound, video };

  struct Result {
    /// The files made, full paths.
    std::vector<std::string> imported;
    /// One line per file left out: "<path>: <why>".
    std::vector<std::string> skipped;
  };

  /// What a file becomes, by its extension (case ignored); nothing for other files.
  static std::optional<Kind> kindOf(const std::filesystem::path& path);
  /// Copies each file where its type says; one console line per file.
  static Result importFiles(const std::vector<std::filesystem::path>& files);
  /// The folder whose files are taken in and removed.
  static std::filesystem::path inboxFolder();
  /// Imports and removes every file of the inbox (a file that could not be imported
  /// stays, so nothing is lost).
  static Result importInbox();
};
