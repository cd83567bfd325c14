/*
 * Fills the disclaimer screen when it loads: a localized title, and the localized text set in the
 * read-only text view, inset from the edges.
 */
#include "shell/QBDisclaimerVC.h"

#include "kit/foundation/Strings.h"

void QBDisclaimerVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("textView", textView);
}

void QBDisclaimerVC::viewDidLoad() {
  kit::ViewController::viewDidLoad();
  setTitle(kit::L("t_disclaimer"));
  auto text = textView.lock();
  text->setText(kit::L("msg_disclaimer"));
  text->setTextContainerInset(kTextInsets);
}
