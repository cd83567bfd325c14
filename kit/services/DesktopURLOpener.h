#pragma once
// Hands web, mail and software-centre addresses to the desktop: GIO first (it finds the
// user's default handler, and goes through the OpenURI portal inside a sandbox), else
// `xdg-open` started directly with the address as its one argument, never through a
// shell. When neither has a handler nothing else happens beyond one console line.
//
// install() makes kit::SystemURL open these schemes this way; tests and headless runs
// leave it out, so nothing outside the app is ever started by them.

#include <optional>
#include <string>
#include <vector>

namespace kit {

class DesktopURLOpener {
 public:
  /// The schemes handed to the desktop: web pages, mail drafts, the software centre.
  static const std::vector<std::string>& schemes();
  /// Installs the desktop as kit::SystemURL's handler for schemes().
  static void install();
  /// Opens `url` with the desktop; false (and one console line) when nothing took it.
  static bool open(const std::string& url);
  /// Why `url` may not be handed over (not one of schemes(), spaces or control
  /// characters, not ASCII); nothing when it may.
  static std::optional<std::string> refusal(const std::string& url);
  /// The argument vector of the fallback: the program and the address, nothing else.
  static std::vector<std::string> fallbackCommand(const std::string& url);
};

}  // namespace kit
