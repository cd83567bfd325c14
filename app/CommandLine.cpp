/*
 * Reads the program's arguments, in order, into a CommandLine value, or into a message for the
 * user. parse handles --help, --version and --import itself. It sends bare arguments to takeURL
 * and dashed ones to takeOption, after splitting off a value given with "=" or as the next
 * argument. Both helpers return a message on failure, and parse stops at the first one. Once the
 * arguments are read, checkCombination rejects options that cannot run together.
 */
#include "app/CommandLine.h"

#include <array>
#include <string_view>

#include "kit/ui/Screen.h"
#include "shell/QBURLCommand.h"

namespace {

// Options followed by a value.
constexpr std::array<std::string_view, 3> kValueOptions = {"--screen", "--data-dir", "--script"};
// Options that stand alone.
constexpr std::array<std::string_view, 3> kFlagOptions = {"--fullscreen", "--headless",
                                                          "--list-presets"};

// Exact match only, so parse strips any "=value" before asking: "--screen=se" is looked up as
// "--screen".
bool takesValue(std::string_view name) {
  for (auto option : kValueOptions) {
    if (option == name) return true;
  }
  return false;
}

bool isFlag(std::string_view name) {
  for (auto option : kFlagOptions) {
    if (option == name) return true;
  }
  return false;
}

// Returns a value with every field at its default except action, so --help and --version discard
// whatever was parsed before them.
CommandLine only(CommandLine::Action action) {
  CommandLine line;
  line.action = action;
  return line;
}

}  // namespace

std::variant<CommandLine, std::string> CommandLine::parse(
    const std::vector<std::string>& arguments) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // Earlier arguments are already checked and later ones never are: "--help --bogus" prints
    // help, but "--bogus --help" fails with "unknown option --bogus".
    if (argument == "--help" || argument == "-h") return only(Action::kHelp);
    if (argument == "--version") return only(Action::kVersion);
    if (argument == "--import") {
      // Every argument after it is a file, even one that starts with a dash.
      line.importFiles.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                              arguments.end());
      // Only reached when --import is the last argument.
      if (line.importFiles.empty()) return std::string("--import needs at least one file");
      break;
    }
    if (!argument.starts_with("-")) {
      if (auto problem = line.takeURL(argument)) return *problem;
      continue;
    }
    // With no "=", substr(0, npos) keeps the whole argument as the name. An explicit "=" yields a
    // value that may be empty, as in "--screen=", and takeOption rejects it.
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    std::optional<std::string> value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (takesValue(name)) {
      if (i + 1 >= arguments.size()) return name + " needs a value";
      value = arguments[++i];
    }
    if (auto problem = line.takeOption(name, value)) return *problem;
  }
  if (auto problem = line.checkCombination()) return *problem;
  return line;
}

std::optional<std::string> CommandLine::takeOption(const std::string& name,
                                                   std::optional<std::string> value) {
  if (isFlag(name)) {
    if (value) return name + " takes no value";
    if (name == "--list-presets") {
      action = Action::kListPresets;
    } else {
      (name == "--fullscreen" ? fullscreen : headless) = true;
    }
    return std::nullopt;
  }
  // Past this check the name is one of the value options, whose value parse always fills, so
  // dereferencing value below holds.
  if (!takesValue(name)) return "unknown option " + name;
  if (value->empty()) return name + " needs a value";
  // The screen text is only checked here through kit::Screen::parse; it is stored as given.
  if (name == "--screen") {
    if (!kit::Screen::parse(*value)) {
      return "--screen: \"" + *value + "\" is not a screen (WxH, WxH@SCALE or a model such as se)";
    }
    screen = *value;
  } else if (name == "--data-dir") {
    dataDirectory = *value;
  } else {
    script = *value;
  }
  return std::nullopt;
}

std::optional<std::string> CommandLine::takeURL(const std::string& argument) {
  // A second bare argument fails even if it is a valid URL.
  if (url) return "only one URL at a time (got \"" + *url + "\" and another)";
  if (auto problem = QBURLCommand::checkURLLine(argument)) {
    return *problem + " (a URL looks like zquibo3://call?schedule=10)";
  }
  url = argument;
  return std::nullopt;
}

std::optional<std::string> CommandLine::checkCombination() const {
  // Checks run in this order, so only the first conflict found is reported.
  if (script && !headless) return "--script runs only with --headless";
  if (fullscreen && headless) return "--fullscreen has no window to fill with --headless";
  // --data-dir is the one option not listed, since it only moves where the presets are read from.
  if (action == Action::kListPresets &&
      (headless || url || script || fullscreen || screen || !importFiles.empty())) {
    return "--list-presets prints the presets and ends: it runs alone (with --data-dir at most)";
  }
  // --list-presets with --import is already caught above.
  if (!importFiles.empty() && (headless || url || script)) {
    return "--import copies files and ends: it runs alone (with --data-dir at most)";
  }
  return std::nullopt;
}

std::string CommandLine::usage() {
  return "usage: quibo [URL] [options]\n"
         "       quibo --headless [--script FILE] [options] [URL]\n"
         "\n"
         "Stages a fake incoming call. With a URL such as 'zquibo3://call?schedule=10'\n"
         "the running Quibo opens it (a call ringing after 10 seconds); when none runs,\n"
         "a new one starts with it. '&preset=NAME' at its end (NAME percent-encoded)\n"
         "applies a saved preset before the call.\n"
         "\n"
         "options:\n"
         "  --screen WxH      the phone shape in points: 390x844 (default), 375x667@2, se\n"
         "  --fullscreen      fill the display instead of a phone-sized window\n"
         "  --data-dir DIR    keep settings and files below DIR (also: QUIBO_DATA_DIR=DIR)\n"
         "  --headless        run offscreen in virtual time, without a window\n"
         "  --import FILE...  copy sounds (ringtones, voice messages) and videos (video\n"
         "                    messages) into Quibo, then end; put it last\n"
         "  --script FILE     with --headless: play an automation script (docs/backends.md)\n"
         "  --list-presets    print the names of the saved presets, one a line, and end\n"
         "  --version         print the version and build number\n"
         "  --help            print this help\n";
}
