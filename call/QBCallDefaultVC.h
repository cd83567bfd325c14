#pragma once
// The default phone call screen: the system phone's own incoming call. It adds nothing to
// the base controller's behaviour; its look comes from its scene, the slide panel and the
// pad, and its scene must wire every outlet of the base.

#include <string>

#include "call/QBCallVC.h"

class QBCallDefaultVC : public QBCallVC {
 public:
  std::string className() const override { return "QBCallDefaultVC"; }
  /// Every outlet of the base is required: the default scene has them all.
  void declareOutlets(kit::OutletCheck& check) const override;
};
