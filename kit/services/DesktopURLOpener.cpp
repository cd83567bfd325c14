/*
 * Hands web, mail and software-centre addresses to the desktop. open() checks the address with
 * refusal(), asks GIO for the default handler, and only when that fails spawns xdg-open. install()
 * registers open() with SystemURL for each scheme.
 */
#include "kit/services/DesktopURLOpener.h"

#include <gio/gio.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <thread>

#include "kit/foundation/Console.h"
#include "kit/services/SystemURL.h"

extern char** environ;

namespace kit {

namespace {

bool openWithGio(const std::string& url) {
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  if (error) {
    console::log("URL: the desktop cannot open " + url + ": " + error->message);
    g_error_free(error);
  }
  return opened;
}

bool openWithXdgOpen(const std::string& url) {
  auto command = DesktopURLOpener::fallbackCommand(url);
  std::vector<char*> argv;
  for (auto& argument : command) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  // A nonzero result means no child was started, so there is nothing to reap.
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    console::log("URL: no xdg-open to open " + url);
    return false;
  }
  // xdg-open ends as soon as it has handed the address on; reap it off the main thread.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

}  // namespace

const std::vector<std::string>& DesktopURLOpener::schemes() {
  static const std::vector<std::string> kSchemes{"http", "https", "mailto", "appstream"};
  return kSchemes;
}

void DesktopURLOpener::install() {
  for (const auto& scheme : schemes()) {
    SystemURL::setHandler(scheme, [](const std::string& url) { open(url); });
  }
}

std::optional<std::string> DesktopURLOpener::refusal(const std::string& url) {
  const auto colon = url.find(':');
  const auto scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
  if (std::find(schemes().begin(), schemes().end(), scheme) == schemes().end()) {
    return "not an address the desktop is given";
  }
  const bool printable = std::all_of(url.begin(), url.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Only bytes 0x21 to 0x7E pass. A space (0x20), DEL (0x7F) or any UTF-8 byte refuses the whole
    // address.
    return byte > 0x20 && byte < 0x7F;
  });
  if (!printable) return "spaces, control characters or non-ASCII bytes";
  return std::nullopt;
}

std::vector<std::string> DesktopURLOpener::fallbackCommand(const std::string& url) {
  return {"xdg-open", url};
}

bool DesktopURLOpener::open(const std::string& url) {
  if (auto why = refusal(url)) {
    console::log("URL: not opening " + url + ": " + *why);
    return false;
  }
  // Short-circuit: xdg-open starts only when GIO reports that nothing opened.
  return openWithGio(url) || openWithXdgOpen(url);
}

}  // namespace kit
