#include "editors/QBTextViewVC.h"

#include "kit/ui/NavigationController.h"

void QBTextViewVC::declareOutlets(kit::OutletCheck& check) const {
  check.require("textField", textField);
}

void QBTextViewVC::viewWillAppear(bool animated) {
  kit::ViewController::viewWillAppear(animated);
  if (auto* navigation = navigationController())
    navigation->setNavigationBarHidden(false, animated);
  auto area = textField.lock();
  area->setText(text);
  area->becomeFirstResponder();
}

void QBTextViewVC::viewWillDisappear(bool animated) {
  kit::ViewController::viewWillDisappear(animated);
  // The block may replace itself or release this screen's last owner: call a copy.
  if (auto block = completionBlock) block(textField.lock()->text());
}
