#pragma once
// Runs an automation script against a headless backend (`--headless --script FILE`).
//
// One command a line; blank lines and lines starting with `#` are skipped. Arguments are
// separated by spaces; "double quotes" keep spaces together (\" and \\ inside). Verbs:
//   advance SECONDS              tap X Y              double-tap X Y
//   tap-view NAME                drag X1 Y1 X2 Y2 SECONDS
//   long-press X Y SECONDS       type TEXT (the rest of the line)
//   key NAME (return, backspace, delete, escape, tab, left, right, up, down, home, end,
//             each also after shift+ and ctrl+; ctrl+ a letter)
//   screenshot PATH              tree PATH            url URL          quit
//   frame (draws the frame on screen now without saving it: for timing)
//   log PATH                     defaults PATH (the preferences store as one JSON object)
//   sound PATH (what the recording audio output played, as one 16-bit stereo WAV)
//   alert-action TITLE (selects that action of the alert or sheet on top, lets it close)
//   permission NAME STATE (photos|camera|microphone|contacts,
//             not-determined|restricted|denied|authorized)
//   wait-for NAME SECONDS (steps a frame at a time, each with up to a frame of real time
//             for other threads and processes, until a view NAME is visible)
// tap-view "bar left" (right, back) taps a navigation bar button of the screen on top;
// tap-view "row SECTION ROW" taps a row of the top-most visible table view, scrolling it
// into view first (a malformed address or one naming no row is a bad line).
// Apps add verbs with addCommand (the shell's `url`).
//
// A bad line (unknown verb, wrong argument count, a number that is not one) stops the
// script with "line N: <problem>" and exit status 2. A step that cannot be done (no visible
// view of that name, a file that cannot be written, a failing app command) stops it with
// the same kind of message and status 1. A script that runs to its end or to `quit`
// gives 0 (or the status the app passed to the backend's quit()).

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/ui/IndexPath.h"

namespace kit {

class HeadlessBackend;

/// Writes `json` to `path` atomically, creating folders; the error text on failure.
std::optional<std::string> writeJsonFile(const std::filesystem::path& path,
                                         const nlohmann::json& json);

/// One parsed command line as a handler sees it.
struct ScriptCommand {
  int lineNumber = 0;
  std::string verb;
  std::vector<std::string> arguments;
  /// Everything after the verb, as written (for free text such as `type`).
  std::string rest;
};

class ScriptRunner {
 public:
  /// Exit statuses of run().
  static constexpr int kSucceeded = 0;
  static constexpr int kStepFailed = 1;
  static constexpr int kBadLine = 2;

  /// A verb's work; returns the error text when the step fails.
  using Handler = std::function<std::optional<std::string>(const ScriptCommand&)>;

  explicit ScriptRunner(HeadlessBackend& backend);

  /// Adds a verb, or replaces one (the app's `url` replaces the placeholder). With
  /// `argumentCount`, lines with another count are bad lines; without, any count goes.
  void addCommand(std::string verb, Handler handler,
                  std::optional<std::size_t> argumentCount = std::nullopt);

  /// Runs the script in `path`; an unreadable file counts as a bad script (status 2).
  int runFile(const std::filesystem::path& path);
  /// Runs a script given as text.
  int run(std::string_view script);
  /// The message that stopped the last run ("" when it succeeded).
  const std::string& error() const { return error_; }

  /// Splits a line into words, honouring double quotes; nothing for an unclosed quote.
  static std::optional<std::vector<std::string>> split(std::string_view line);
  /// Reads a finite number; nothing when `text` is not one.
  static std::optional<double> parseNumber(std::string_view text);

 private:
  struct Verb {
    Handler handler;
    std::optional<std::size_t> argumentCount;
    std::string usage;  // the arguments, for messages ("X Y")
    // Checks the line before it runs; a problem makes it a bad line.
    std::function<std::optional<std::string>(const ScriptCommand&)> check;
  };
  void addBuiltIns();
  void addBuiltIn(std::string verb, std::string usage, Handler handler,
                  std::function<std::optional<std::string>(const ScriptCommand&)> check = {});
  /// Parses and runs one line; a status when the script must stop.
  std::optional<int> runLine(int lineNumber, std::string_view line);
  int stop(int status, int lineNumber, const std::string& problem);
  /// The arguments as numbers (checked beforehand by the verb's check).
  static std::vector<double> numbers(const ScriptCommand& command);
  std::optional<std::string> writeTree(const std::filesystem::path& path);
  std::optional<std::string> writeSound(const std::filesystem::path& path);
  std::optional<std::string> waitFor(const std::string& name, double seconds);
  /// Selects the action titled `title` of the alert or sheet on top and lets it close.
  std::optional<std::string> selectAlertAction(const std::string& title);
  /// For tap-view: the problem with a "row SECTION ROW" name (nothing for other names).
  std::optional<std::string> checkRowAddress(const std::string& name);
  std::optional<std::string> tapRow(const IndexPath& row);

  HeadlessBackend& backend_;
  std::map<std::string, Verb, std::less<>> verbs_;
  std::string error_;
  bool quit_ = false;
};

}  // namespace kit
