/*
 * Builds the permission alert and shows it over the top-most screen. Each of its two actions holds
 * its own copy of the answer callback and calls it with a fixed choice: false for refusal, true
 * for allow. install() makes show() the prompter that kit::Permissions uses.
 */
#include "kit/systemui/PermissionPrompt.h"

#include "kit/foundation/Console.h"
#include "kit/foundation/Strings.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/ViewController.h"

namespace kit {

std::shared_ptr<AlertController> PermissionPrompt::make(Permission permission,
                                                        std::function<void(bool allowed)> answer) {
  const std::string key = "msg_permission_" + Permissions::name(permission);
  auto alert = AlertController::make(L(key), L(key + "_reason"), AlertControllerStyle::alert);
  alert->addAction(L("b_dont_allow"), AlertActionStyle::cancel, [answer] { answer(false); });
  // addAction returns the action it added, so the allow action is made the preferred one in the
  // same statement.
  alert->setPreferredAction(
      alert->addAction(L("b_allow"), AlertActionStyle::defaultStyle, [answer] { answer(true); }));
  return alert;
}

void PermissionPrompt::show(Permission permission, std::function<void(bool allowed)> answer) {
  auto* top = topMostViewController();
  if (!top) {
    console::log("permissions: no screen to ask for " + Permissions::name(permission) + " on");
    // Here the callback runs before show() returns. On the alert path it runs only later, when an
    // action is chosen.
    answer(false);
    return;
  }
  top->present(make(permission, std::move(answer)), true);
}

void PermissionPrompt::install() {
  Permissions::setPrompter(&PermissionPrompt::show);
}

}  // namespace kit
