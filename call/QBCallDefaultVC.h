#pragma once
// The default phone call screen: the system phone's own incoming call. It adds nothing to
// the base controller; its look comes from its scene, the slide panel and the pad.

#include <string>

#include "call/QBCallVC.h"

class QBCallDefaultVC : public QBCallVC {
 public:
  std::string className() const override { return "QBCallDefaultVC"; }
  /// The base screen's set-up, unchanged.
  void viewDidLoad() override;
};
