#pragma once
// The system-style question a permission request shows over the app: an alert titled
// from the string table ("msg_permission_<name>", e.g. "Quibo would like to access your
// contacts"), its reason ("msg_permission_<name>_reason") and two actions, "b_dont_allow"
// (cancel style) and "b_allow". install() makes it the prompter of kit::Permissions.

#include <functional>
#include <memory>

#include "kit/services/Permissions.h"

namespace kit {

class AlertController;

class PermissionPrompt {
 public:
  /// The alert asking for `permission`; `answer` runs with the choice once it closes.
  static std::shared_ptr<AlertController> make(Permission permission,
                                               std::function<void(bool allowed)> answer);
  /// Shows the alert over the top-most screen; with no screen to show it on, answers
  /// "not allowed" at once (one console line), so a request never hangs.
  static void show(Permission permission, std::function<void(bool allowed)> answer);
  /// Makes show() the permissions' prompter.
  static void install();
};

}  // namespace kit
