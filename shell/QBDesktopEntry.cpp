#include "shell/QBDesktopEntry.h"

#include <system_error>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/PercentEncoding.h"
#include "shell/QBURLCommand.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMainGroup =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Quibo\n"
    "GenericName=Fake Call\n"
    "Comment=Stage a believable incoming call\n"
    "Exec=quibo %u\n"
    "Icon=io.github.quibo.Quibo\n"
    "Terminal=false\n"
    "Categories=Utility;\n"
    "Keywords=call;phone;fake;ring;\n"
    "MimeType=x-scheme-handler/zquibo3;\n"
    "StartupNotify=true\n"
    "X-Purism-FormFactor=Workstation;Mobile;\n";

struct Action {
  std::string id;
  std::string name;
  std::string germanName;  // empty: the name is the user's and needs none
  std::string url;
};

std::vector<Action> actionsFor(const std::vector<std::string>& presetNames) {
  std::vector<Action> actions = {
      {"call-in-10-seconds", "Call in 10 seconds", "Anruf in 10 Sekunden",
       QBDesktopEntry::callURL(10)},
      {"call-in-1-minute", "Call in 1 minute", "Anruf in 1 Minute", QBDesktopEntry::callURL(60)},
  };
  for (std::size_t i = 0; i < presetNames.size() && i < QBDesktopEntry::kMaxPresetActions; ++i) {
    actions.push_back({"preset-" + std::to_string(i + 1), presetNames[i], "",
                       QBDesktopEntry::callURL(QBDesktopEntry::kPresetDelay, presetNames[i])});
  }
  return actions;
}

// A string value: a backslash is the one character the format escapes (preset names have
// no control characters).
std::string escapedValue(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

// The URL as one quoted argument of Exec. URLs are printable ASCII with every preset
// name percent-encoded, so there is no quote, backslash, "$" or "`" to escape inside the
// quotes; "%" starts a field code in Exec and is doubled.
std::string execArgument(const std::string& url) {
  std::string argument = "\"";
  for (const char c : url) {
    argument += c;
    if (c == '%') argument += '%';
  }
  return argument + "\"";
}

}  // namespace

std::string QBDesktopEntry::callURL(int delay, const std::optional<std::string>& preset) {
  std::string url = std::string(QBURLCommand::kScheme) + "://call?" +
                    std::string(QBURLCommand::kScheduleCommand) + "=" + std::to_string(delay);
  if (preset) url += std::string(QBURLCommand::kPresetParameter) + kit::url::percentEncode(*preset);
  return url;
}

std::string QBDesktopEntry::text(const std::vector<std::string>& presetNames) {
  const auto actions = actionsFor(presetNames);
  std::string entry = kMainGroup;
  entry += "Actions=";
  for (const auto& action : actions) entry += action.id + ";";
  entry += "\n";
  if (!presetNames.empty()) entry += std::string(kGeneratedMark) + "\n";
  for (const auto& action : actions) {
    entry += "\n[Desktop Action " + action.id + "]\n";
    entry += "Name=" + escapedValue(action.name) + "\n";
    if (!action.germanName.empty()) entry += "Name[de]=" + action.germanName + "\n";
    entry += "Exec=quibo " + execArgument(action.url) + "\n";
  }
  return entry;
}

fs::path QBDesktopEntry::userCopyPath() {
  // The data folder is <XDG data home>/quibo3; launchers read <XDG data home>/applications.
  return kit::paths::dataDirectory().parent_path() / "applications" / kFileName;
}

std::optional<std::string> QBDesktopEntry::refreshUserCopy(
    const std::vector<std::string>& presetNames) {
  const fs::path path = userCopyPath();
  const auto existing = kit::fs::readText(path);
  if (existing && existing->find(kGeneratedMark) == std::string::npos) {
    kit::console::log("Quick actions: " + path.string() +
                      " is the user's own entry; the preset actions are not added to it");
    return "the entry is the user's own";
  }
  std::optional<std::string> error;
  if (presetNames.empty()) {
    std::error_code code;
    fs::remove(path, code);
    if (code) error = code.message();
  } else {
    error = kit::fs::createParentFolders(path);
    if (!error) error = kit::fs::writeAtomically(path, std::string_view(text(presetNames)));
  }
  if (error) kit::console::log("Quick actions: cannot update " + path.string() + ": " + *error);
  return error;
}
