/*
 * Runs line-based scripts against a HeadlessBackend. Each line is a verb and its words, looked up
 * in a table that holds a handler, an optional argument count, a usage string and an optional
 * check. run() cuts the text into lines and hands each to runLine(). runLine() trims the line,
 * skips blanks and comments, splits the words, checks the count, then runs the verb's own check,
 * then calls the handler. A count or check problem stops the script with kBadLine; a handler
 * failure stops it with kStepFailed. The built-in verbs drive virtual time and input, and write
 * screenshots, view trees, logs, preferences and sound to files.
 */
#include "kit/backend/ScriptRunner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "kit/backend/HeadlessBackend.h"
#include "kit/backend/TableRowLocator.h"
#include "kit/backend/ViewTreeDump.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Preferences.h"
#include "kit/media/AudioEventLog.h"
#include "kit/media/AudioFormat.h"
#include "kit/media/RecordingAudioOutput.h"
#include "kit/media/WavFile.h"
#include "kit/services/Permissions.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/KeyNames.h"

namespace kit {

namespace {

// Strips spaces, tabs and carriage returns at both ends, so CRLF scripts and indented lines read
// the same; an all-blank line becomes empty.
std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// The count of words in a usage string becomes the verb's argument count: "X1 Y1 X2 Y2 SECONDS"
// gives 5 and "" gives 0. Only spaces separate words here.
std::size_t wordCount(std::string_view usage) {
  std::size_t count = 0;
  bool inWord = false;
  for (char c : usage) {
    if (c == ' ') {
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      ++count;
    }
  }
  return count;
}

// Every argument must be a number; durations (the last of `advance`, `drag` and
// `long-press`) must not be negative.
std::function<std::optional<std::string>(const ScriptCommand&)> numbersCheck(bool lastIsDuration) {
  return [lastIsDuration](const ScriptCommand& command) -> std::optional<std::string> {
    for (const auto& argument : command.arguments) {
      if (!ScriptRunner::parseNumber(argument)) {
        return "\"" + argument + "\" is not a number";
      }
    }
    // Dereferencing is sound here because the loop above has already returned for any argument
    // that fails to parse.
    if (lastIsDuration && !command.arguments.empty() &&
        *ScriptRunner::parseNumber(command.arguments.back()) < 0) {
      return "a duration cannot be negative (" + command.arguments.back() + ")";
    }
    return std::nullopt;
  };
}

}  // namespace

// The built-ins go in first, so a later addCommand with the same verb replaces a built-in.
ScriptRunner::ScriptRunner(HeadlessBackend& backend) : backend_(backend) {
  addBuiltIns();
}

// Verbs added this way have no usage text and no check. An argumentCount of nullopt accepts any
// number of words.
void ScriptRunner::addCommand(std::string verb, Handler handler,
                              std::optional<std::size_t> argumentCount) {
  verbs_[std::move(verb)] = Verb{std::move(handler), argumentCount, "", {}};
}

void ScriptRunner::addBuiltIn(
    std::string verb, std::string usage, Handler handler,
    std::function<std::optional<std::string>(const ScriptCommand&)> check) {
  // The count is taken from the usage string itself, so the usage shown in an error always matches
  // the count that is enforced.
  const std::size_t count = wordCount(usage);
  verbs_[std::move(verb)] = Verb{std::move(handler), count, std::move(usage), std::move(check)};
}

void ScriptRunner::addBuiltIns() {
  // Reads a point from two neighbouring numbers, at and at+1; drag passes 2 for its second point.
  auto point = [](const std::vector<double>& n, std::size_t at) { return Point{n[at], n[at + 1]}; };
  addBuiltIn(
      "advance", "SECONDS",
      [this](const ScriptCommand& command) {
        // numbers() parses every argument again; numbersCheck has already proved that each one
        // parses.
        backend_.advance(numbers(command)[0]);
        return std::optional<std::string>();
      },
      numbersCheck(true));
  addBuiltIn(
      "tap", "X Y",
      [this, point](const ScriptCommand& command) {
        backend_.tap(point(numbers(command), 0));
        return std::optional<std::string>();
      },
      numbersCheck(false));
  addBuiltIn(
      "double-tap", "X Y",
      [this, point](const ScriptCommand& command) {
        backend_.doubleTap(point(numbers(command), 0));
        return std::optional<std::string>();
      },
      numbersCheck(false));
  addBuiltIn(
      "drag", "X1 Y1 X2 Y2 SECONDS",
      [this, point](const ScriptCommand& command) {
        const auto n = numbers(command);
        backend_.drag(point(n, 0), point(n, 2), n[4]);
        return std::optional<std::string>();
      },
      numbersCheck(true));
  addBuiltIn(
      "long-press", "X Y SECONDS",
      [this, point](const ScriptCommand& command) {
        const auto n = numbers(command);
        backend_.longPress(point(n, 0), n[2]);
        return std::optional<std::string>();
      },
      numbersCheck(true));
  addBuiltIn(
      "tap-view", "NAME",
      [this](const ScriptCommand& command) -> std::optional<std::string> {
        const std::string& name = command.arguments[0];
        // "bar left", "bar right", "bar back": a button of the top screen's bar.
        if (name.starts_with("bar ")) {
          View* button = ViewTreeDump::findBarButton(backend_.window(), name.substr(4));
          if (!button) return "no navigation bar button \"" + name.substr(4) + "\"";
          backend_.tap(ViewTreeDump::frameInWindow(*button).center());
          return std::nullopt;
        }
        // A name that parses as a row address goes to tapRow, which first brings the row on
        // screen.
        if (auto row = TableRowLocator::parse(name)) return tapRow(*row);
        View* view = ViewTreeDump::findVisible(backend_.window(), name);
        if (!view) return "no visible view named \"" + name + "\"";
        // Taps the centre of the view's frame in window points, the coordinates that touch
        // injection expects.
        const Rect frame = ViewTreeDump::frameInWindow(*view);
        backend_.tap(frame.center());
        return std::nullopt;
      },
      [this](const ScriptCommand& command) { return checkRowAddress(command.arguments[0]); });
  addBuiltIn(
      "key", "NAME",
      [this](const ScriptCommand& command) {
        backend_.pressKey(command.arguments[0]);
        return std::optional<std::string>();
      },
      [](const ScriptCommand& command) -> std::optional<std::string> {
        if (KeyNames::isKnown(command.arguments[0])) return std::nullopt;
        return "unknown key \"" + command.arguments[0] + "\" (" +
               std::string(KeyNames::baseList()) + ", after shift+ or ctrl+, or ctrl+ a letter)";
      });
  // The error text that screenshot returns on failure becomes a failed step.
  addBuiltIn("screenshot", "PATH", [this](const ScriptCommand& command) {
    return backend_.screenshot(command.arguments[0]);
  });
  // Draws the frame a display would show now and keeps it nowhere: start-up timing ends
  // with the first drawn frame, without the cost of encoding it.
  addBuiltIn("frame", "", [this](const ScriptCommand&) {
    backend_.frame();
    return std::optional<std::string>();
  });
  addBuiltIn("tree", "PATH",
             [this](const ScriptCommand& command) { return writeTree(command.arguments[0]); });
  // What the user heard and felt, and what the console said, since start.
  addBuiltIn("log", "PATH", [](const ScriptCommand& command) {
    // The audio event log and the captured console output are written as one JSON object, with the
    // console output under "console".
    nlohmann::json log = media::eventLogJson();
    log["console"] = console::captured();
    return writeJsonFile(command.arguments[0], log);
  });
  // The preferences store as it is on disk now: one flat object, key to value.
  addBuiltIn("defaults", "PATH", [](const ScriptCommand& command) {
    return writeJsonFile(command.arguments[0], Preferences::standard().snapshot());
  });
  addBuiltIn("sound", "PATH",
             [this](const ScriptCommand& command) { return writeSound(command.arguments[0]); });
  addBuiltIn(
      "wait-for", "NAME SECONDS",
      [this](const ScriptCommand& command) {
        // The check below has already parsed the seconds, so dereferencing cannot fail here.
        return waitFor(command.arguments[0], *parseNumber(command.arguments[1]));
      },
      [](const ScriptCommand& command) -> std::optional<std::string> {
        const auto seconds = parseNumber(command.arguments[1]);
        if (!seconds) return "\"" + command.arguments[1] + "\" is not a number";
        if (*seconds < 0) return "a duration cannot be negative (" + command.arguments[1] + ")";
        return std::nullopt;
      });
  addBuiltIn("quit", "", [this](const ScriptCommand&) {
    // quit_ makes run() stop after this line. The backend records kSucceeded as the status that
    // run() returns.
    quit_ = true;
    backend_.quit(kSucceeded);
    return std::optional<std::string>();
  });
  addBuiltIn("alert-action", "TITLE", [this](const ScriptCommand& command) {
    return selectAlertAction(command.arguments[0]);
  });
  addBuiltIn(
      "permission", "NAME STATE",
      [](const ScriptCommand& command) -> std::optional<std::string> {
        const auto permission = Permissions::permissionNamed(command.arguments[0]);
        const auto status = Permissions::statusNamed(command.arguments[1]);
        // Both lookups are dereferenced because the check has already rejected unknown names.
        if (auto error = Permissions::setStatus(*permission, *status)) {
          return "cannot store the permission: " + *error;
        }
        return std::nullopt;
      },
      [](const ScriptCommand& command) -> std::optional<std::string> {
        if (!Permissions::permissionNamed(command.arguments[0])) {
          return "unknown permission \"" + command.arguments[0] +
                 "\" (photos, camera, microphone, contacts)";
        }
        if (!Permissions::statusNamed(command.arguments[1])) {
          return "unknown permission state \"" + command.arguments[1] +
                 "\" (not-determined, restricted, denied, authorized)";
        }
        return std::nullopt;
      });
  addBuiltIn("url", "URL", [](const ScriptCommand&) -> std::optional<std::string> {
    // This always fails the step, so a script line that opens a URL stops with kStepFailed.
    return "this program opens no URLs";
  });
  // `type` takes the rest of the line as it is written (or one quoted string).
  verbs_["type"] = Verb{[this](const ScriptCommand& command) {
                          // A lone quoted argument types its unquoted content with escapes
                          // resolved; anything else types the trimmed rest verbatim. So `type
                          // "hi"` types hi, while `type "a" b` types all of "a" b, quotes
                          // included.
                          std::string text = command.rest;
                          if (command.arguments.size() == 1 && command.rest.starts_with('"')) {
                            text = command.arguments[0];
                          }
                          backend_.typeText(text);
                          return std::optional<std::string>();
                        },
                        std::nullopt, "TEXT",
                        [](const ScriptCommand& command) -> std::optional<std::string> {
                          // rest is trimmed, so a type line with nothing but spaces after the verb
                          // fails here too.
                          if (command.rest.empty()) return "type needs TEXT";
                          return std::nullopt;
                        }};
}

// A script that cannot be read counts as a bad line, and error_ is set just as for any other stop.
int ScriptRunner::runFile(const std::filesystem::path& path) {
  auto text = fs::readText(path);
  if (!text) {
    error_ = "cannot read the script " + path.string();
    console::log("script: " + error_);
    return kBadLine;
  }
  return run(*text);
}

int ScriptRunner::run(std::string_view script) {
  // Resetting error_ and quit_ lets one runner run several scripts in turn.
  error_.clear();
  quit_ = false;
  int lineNumber = 0;
  while (!script.empty()) {
    const auto newline = script.find('\n');
    const std::string_view line = script.substr(0, newline);
    // The last line needs no newline, and a trailing newline adds no extra empty line: "a\n"
    // yields only "a".
    script = newline == std::string_view::npos ? std::string_view() : script.substr(newline + 1);
    ++lineNumber;
    // Any stop status ends the script at once, and the later lines do not run.
    if (auto status = runLine(lineNumber, line)) return *status;
    if (quit_) break;
    // The app may end itself (a call that closes the app when it ends).
    if (backend_.quitRequested()) return backend_.exitStatus();
  }
  // Reaching the end without quit succeeds, unless the app itself asked to quit, in which case its
  // status wins.
  return backend_.quitRequested() ? backend_.exitStatus() : kSucceeded;
}

std::optional<int> ScriptRunner::runLine(int lineNumber, std::string_view line) {
  line = trim(line);
  if (line.empty() || line.front() == '#') return std::nullopt;

  ScriptCommand command;
  command.lineNumber = lineNumber;
  const auto verbEnd = line.find_first_of(" \t");
  command.verb = std::string(line.substr(0, verbEnd));
  // The verb ends at the first space or tab. rest keeps everything after it, trimmed, for verbs
  // such as type that want the raw text.
  command.rest = verbEnd == std::string_view::npos ? "" : std::string(trim(line.substr(verbEnd)));
  auto words = split(command.rest);
  if (!words) return stop(kBadLine, lineNumber, "a quote is not closed");
  command.arguments = std::move(*words);

  auto found = verbs_.find(command.verb);
  if (found == verbs_.end()) {
    return stop(kBadLine, lineNumber, "unknown command \"" + command.verb + "\"");
  }
  const Verb verb = found->second;  // a copy: the handler may add or replace verbs
  // A verb without a count accepts any number of words. For example, `tap 10` stops with "tap
  // takes 2 arguments (tap X Y), got 1".
  if (verb.argumentCount && command.arguments.size() != *verb.argumentCount) {
    std::string usage = command.verb + (verb.usage.empty() ? "" : " " + verb.usage);
    return stop(kBadLine, lineNumber,
                command.verb + " takes " + std::to_string(*verb.argumentCount) + " argument" +
                    (*verb.argumentCount == 1 ? "" : "s") + " (" + usage + "), got " +
                    std::to_string(command.arguments.size()));
  }
  // Checks run before the handler and turn their problems into kBadLine, so a handler only ever
  // sees arguments its check accepted.
  if (verb.check) {
    if (auto problem = verb.check(command)) return stop(kBadLine, lineNumber, *problem);
  }
  // A handler's error text becomes kStepFailed, prefixed with the verb.
  if (auto failure = verb.handler(command)) {
    return stop(kStepFailed, lineNumber, command.verb + ": " + *failure);
  }
  return std::nullopt;
}

// Records the problem with its line number in error_ and on the console, then returns status for
// runLine to pass up.
int ScriptRunner::stop(int status, int lineNumber, const std::string& problem) {
  error_ = "line " + std::to_string(lineNumber) + ": " + problem;
  console::log("script: " + error_);
  return status;
}

// Splits on spaces and tabs. A word that starts with a quote runs to the next unescaped quote and
// may hold spaces, so `a "b c" d` gives a, b c and d. A backslash before a quote or another
// backslash yields that character; any other backslash is kept. An unclosed quote gives nullopt.
std::optional<std::vector<std::string>> ScriptRunner::split(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
        word += c;
      }
      if (!closed) return std::nullopt;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

// Allows one leading '+', which from_chars does not accept. The whole text must be used and the
// value must be finite, so "1.5" parses but "", "1.5s", "inf" and "nan" do not.
std::optional<double> ScriptRunner::parseNumber(std::string_view text) {
  double value = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [last, error] = std::from_chars(begin, end, value);
  if (text.empty() || error != std::errc() || last != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Dereferences every parse, so call it only for commands that numbersCheck has already accepted.
std::vector<double> ScriptRunner::numbers(const ScriptCommand& command) {
  std::vector<double> values;
  for (const auto& argument : command.arguments) values.push_back(*parseNumber(argument));
  return values;
}

// A row address that is malformed or names no row is a bad line: the script asks for
// something the screen does not have.
std::optional<std::string> ScriptRunner::checkRowAddress(const std::string& name) {
  // Names without the row prefix pass here and are looked up when the line runs.
  if (!name.starts_with(TableRowLocator::kPrefix)) return std::nullopt;
  auto row = TableRowLocator::parse(name);
  if (!row) return "\"" + name + "\" is not a row address (row SECTION ROW, whole numbers from 0)";
  // A well-formed address can still name a row the window lacks; TableRowLocator's problem text
  // then makes the line a bad line.
  return TableRowLocator::problem(backend_.window(), *row);
}

std::optional<std::string> ScriptRunner::tapRow(const IndexPath& row) {
  // reveal gives the row's centre once the row is on screen, or nothing when the row cannot be
  // brought there.
  auto centre = TableRowLocator::reveal(backend_.window(), row);
  if (!centre) {
    return "row " + std::to_string(row.section) + " " + std::to_string(row.row) +
           " cannot be shown";
  }
  backend_.tap(*centre);
  return std::nullopt;
}

std::optional<std::string> ScriptRunner::writeTree(const std::filesystem::path& path) {
  return writeJsonFile(path, ViewTreeDump::dump(backend_.window()));
}

// Everything heard so far on one timeline from the start of the run, as the recording
// output kept it (the headless backend installs one).
std::optional<std::string> ScriptRunner::writeSound(const std::filesystem::path& path) {
  // Only a RecordingAudioOutput keeps what was played; any other output makes the step fail.
  auto recorder =
      std::dynamic_pointer_cast<media::RecordingAudioOutput>(media::AudioOutput::current());
  if (!recorder) return "no recording audio output is installed";
  // The mixdown is written with the output sample rate and channel count.
  return media::writeWavFile(path, recorder->mixdown(),
                             {media::kOutputSampleRate, media::kOutputChannels});
}

// A frame at a time, so the view is caught within a frame of appearing; the real time
// each step may take lets work from outside the process (a handed-over URL) arrive.
// The alert or sheet on top is the last one in the presentation chain; its action closes
// it and runs its handler once it is gone, so the next line sees what the handler did.
std::optional<std::string> ScriptRunner::selectAlertAction(const std::string& title) {
  AlertController* top = nullptr;
  for (ViewController* controller = rootViewController(backend_.window()); controller;
       controller = controller->presentedViewController().get()) {
    // top is overwritten on each match, so the last AlertController in the chain wins, even when
    // other controllers are presented above it.
    if (auto* alert = dynamic_cast<AlertController*>(controller)) top = alert;
  }
  if (!top) return "no alert or action sheet is showing";
  for (const auto& action : top->actions()) {
    if (action->title() != title) continue;
    if (!action->isEnabled()) return "the action \"" + title + "\" is disabled";
    top->selectAction(action);
    // Advancing past the disappear animation, plus a margin, lets the alert go and its handler run
    // before the next line.
    backend_.advance(AlertController::kDisappearDuration + 0.05);
    return std::nullopt;
  }
  return "the alert on top has no action \"" + title + "\"";
}

std::optional<std::string> ScriptRunner::waitFor(const std::string& name, double seconds) {
  // The deadline is in virtual time; real time passes only inside advanceWithRealTime.
  const double deadline = backend_.now() + seconds;
  while (!ViewTreeDump::findVisible(backend_.window(), name)) {
    // If the app quits while the wait runs, the step succeeds and run() returns the app's own
    // status.
    if (backend_.quitRequested()) return std::nullopt;  // run() ends with the app's status
    const double left = deadline - backend_.now();
    // The tolerance stops rounding in the repeated subtraction from forcing one more tiny step. A
    // 0.05 s wait, for example, runs about three steps of 1/60 s before it fails.
    if (left <= 1e-9) return "no visible view named \"" + name + "\" within the wait";
    backend_.advanceWithRealTime(std::min(left, HeadlessBackend::kFrameInterval));
  }
  return std::nullopt;
}

std::optional<std::string> writeJsonFile(const std::filesystem::path& path,
                                         const nlohmann::json& json) {
  // Parent folders are made first. The file is written atomically, indented by two spaces and
  // ended with a newline.
  if (auto error = fs::createParentFolders(path)) return error;
  return fs::writeAtomically(path, json.dump(2) + "\n");
}

}  // namespace kit
