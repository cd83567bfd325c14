#pragma once
// The desktop's file chooser, through its portal ("org.freedesktop.portal.FileChooser" on
// the session bus): the desktop shows its own open dialog, outside the app's window, and
// answers with the file the user chose. Under a sandbox the portal hands out a path the
// app may read; outside one, the file's own path.
//
// The portal answers in two steps: the call returns a request object at once, and the
// request's Response signal comes when the user is done. The signal is subscribed before
// the call, at the path the portal will use, so that a quick answer cannot be missed.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/services/SessionBus.h"

namespace kit {

class FileChooserPortal {
 public:
  static constexpr const char* kBusName = "org.freedesktop.portal.Desktop";
  static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
  static constexpr const char* kInterface = "org.freedesktop.portal.FileChooser";
  static constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";

  /// A choice of file types the dialog offers, by MIME type ("image/*").
  struct Filter {
    std::string name;
    std::vector<std::string> mimeTypes;
  };
  using Chosen = std::function<void(const std::optional<std::filesystem::path>& file)>;

  /// The file chooser on SessionBus::desktop(), when there is a bus and its portal offers
  /// one; null otherwise (nothing is asked without a bus).
  static std::shared_ptr<FileChooserPortal> onDesktop();
  /// The same on `bus`.
  static std::shared_ptr<FileChooserPortal> on(std::shared_ptr<SessionBus> bus);

  /// Opens the dialog for one file of the `filters` types (the first is preselected).
  /// `done` runs on the main run loop with the chosen file, or with nothing when the user
  /// cancelled or the portal failed (one console line).
  void openFile(const std::string& title, const std::vector<Filter>& filters, Chosen done);

  /// The local path a chosen file's URI names; nothing for anything but a file: URI.
  static std::optional<std::filesystem::path> pathFromURI(const std::string& uri);

 private:
  explicit FileChooserPortal(std::shared_ptr<SessionBus> bus) : bus_(std::move(bus)) {}
  std::string requestPath(const std::string& token) const;

  std::shared_ptr<SessionBus> bus_;
};

}  // namespace kit
