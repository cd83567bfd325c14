#pragma once
// Opening URLs the way the phone toolkit does: the app's page in the system settings has
// a URL of its own (kOpenSettingsURLString); a handler installed for a URL's scheme opens
// it. Linux has no per-app settings page, so the UI installs one for the settings URL
// (the app's privacy page).

#include <functional>
#include <string>

namespace kit {

class SystemURL {
 public:
  /// The URL that opens the application's page in the system settings.
  static constexpr const char* kOpenSettingsURLString = "app-settings:";
  /// The settings URL's scheme, for installing its handler.
  static constexpr const char* kOpenSettingsURLScheme = "app-settings";
  using Handler = std::function<void(const std::string& url)>;

  /// Opens `url` with the handler of its scheme; false (and one console line) when none
  /// takes it.
  static bool open(const std::string& url);
  /// True when a handler is installed for `url`'s scheme (nothing is opened).
  static bool canOpen(const std::string& url);
  /// Installs the handler for `scheme` (the part before ':'); an empty one removes it.
  static void setHandler(const std::string& scheme, Handler handler);
  /// How many URLs were opened by a handler since start (for checking what an app did).
  static int openedCount();
};

}  // namespace kit
