/*
 * Shows a rate-the-app alert over the top-most view controller and logs every request, including
 * those that show nothing. A weak pointer to the last sheet lets visibleSheet() tell whether one
 * is still presented, and requestReview() checks that first so at most one sheet is up.
 */
#include "kit/ui/ReviewPrompt.h"

#include "kit/foundation/Console.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/ViewController.h"

namespace kit {

namespace {

// Weak, so this record never keeps a dismissed sheet alive; it is the only state shared by both
// methods.
std::weak_ptr<AlertController>& shownSheet() {
  static std::weak_ptr<AlertController> sheet;
  return sheet;
}

}  // namespace

void ReviewPrompt::requestReview() {
  console::log(kLogLine);
  if (visibleSheet()) return;
  ViewController* top = topMostViewController();
  if (!top) return;
  auto sheet = AlertController::make(
      kTitle, "Tap Rate to tell us you like it. Your answer stays on this device.",
      AlertControllerStyle::alert);
  sheet->addAction("Not Now", AlertActionStyle::cancel);
  sheet->addAction("Rate", AlertActionStyle::defaultStyle);
  shownSheet() = sheet;
  top->present(sheet, true);
}

std::shared_ptr<AlertController> ReviewPrompt::visibleSheet() {
  auto sheet = shownSheet().lock();
  // A dismissed sheet may still be alive in someone's hands; only a presented one counts.
  if (sheet && !sheet->presentingViewController()) return nullptr;
  return sheet;
}

}  // namespace kit
