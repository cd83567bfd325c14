#pragma once
// The command line of `quibo`, read into one value before anything starts:
//   quibo [URL] [--screen WxH] [--fullscreen] [--data-dir DIR]
//   quibo --headless [--script FILE] [--screen WxH] [--data-dir DIR] [URL]
//   quibo --import FILE... [--data-dir DIR]
//   quibo --list-presets [--data-dir DIR]
//   quibo --help | --version
// Options take their value as the next argument or after "=" (--screen=375x667).
// A URL must be a zquibo3 URL in printable ASCII; anything wrong is a message for the
// user, never a guess.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class CommandLine {
 public:
  enum class Action { kRun, kHelp, kVersion, kListPresets };

  Action action = Action::kRun;
  /// A zquibo3 URL to open (handed to the running instance when there is one).
  std::optional<std::string> url;
  /// The phone shape ("390x844", "375x667@2", "se").
  std::optional<std::string> screen;
  bool fullscreen = false;
  /// Where settings and files live instead of the XDG folders.
  std::optional<std::filesystem::path> dataDirectory;
  /// Offscreen, in virtual time.
  bool headless = false;
  /// The automation script a headless run plays.
  std::optional<std::filesystem::path> script;
  /// Files to import (everything after --import); the program imports them and ends.
  std::vector<std::filesystem::path> importFiles;

  /// Reads the arguments after the program name; the message for the user when they
  /// cannot be used.
  static std::variant<CommandLine, std::string> parse(const std::vector<std::string>& arguments);
  /// What `quibo --help` prints.
  static std::string usage();

 private:
  std::optional<std::string> takeOption(const std::string& name, std::optional<std::string> value);
  std::optional<std::string> takeURL(const std::string& argument);
  std::optional<std::string> checkCombination() const;
};
