#pragma once
// The user's answers about what the app may reach: the photo library, the camera, the
// microphone and the contacts. Each is not determined until the user is asked, then
// authorized or denied; restricted is set from outside (a managed device, a script) and
// never changed by a prompt.
//
// Answers are kept per user in the configuration folder ("permissions.json", written
// atomically) and read through on every question, so the privacy page and a request see
// one another at once.
//
// A request for a permission that is not determined shows the prompt the UI installs
// (setPrompter: "Quibo would like to access your contacts", Don't Allow / Allow), stores
// the answer and calls back on the main queue; one that is already decided calls back on
// the main queue with the stored status and shows nothing. Requests made while the same
// prompt is up wait for its answer instead of showing a second one.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

enum class Permission { photoLibrary, camera, microphone, contacts };
enum class AuthorizationStatus { notDetermined, restricted, denied, authorized };

class Permissions {
 public:
  using Completion = std::function<void(AuthorizationStatus)>;
  /// Shows the question for a permission and calls `answer` once with the user's choice
  /// (true: allowed).
  using Prompter = std::function<void(Permission, std::function<void(bool allowed)> answer)>;

  /// Every permission, in the order the privacy page lists them.
  static const std::vector<Permission>& all();
  /// The name used in scripts and the stored file: "photos", "camera", "microphone",
  /// "contacts".
  static std::string name(Permission permission);
  static std::optional<Permission> permissionNamed(std::string_view name);
  /// "not-determined", "restricted", "denied", "authorized".
  static std::string name(AuthorizationStatus status);
  static std::optional<AuthorizationStatus> statusNamed(std::string_view name);

  /// The stored status (not determined when nothing is stored or the file is unreadable).
  static AuthorizationStatus status(Permission permission);
  /// Stores a status (the privacy page, scripts); the error text when it cannot be written.
  static std::optional<std::string> setStatus(Permission permission, AuthorizationStatus status);
  /// Asks when not determined, else answers the stored status; `completion` runs on the
  /// main queue in both cases. Without a prompter the question cannot be shown: the
  /// status stays not determined and the completion gets that.
  static void requestAccess(Permission permission, Completion completion);

  /// Installs the UI that asks the user (nothing: requests cannot ask).
  static void setPrompter(Prompter prompter);
  /// Forgets pending requests and the prompter (tests).
  static void reset();
};

}  // namespace kit
