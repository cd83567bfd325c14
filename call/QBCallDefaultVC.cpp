/*
 * Declares the default scene's outlets by running the base declaration first, which requires three
 * labels and lists the rest as optional. It then names each of those optional outlets again as
 * required.
 */
#include "call/QBCallDefaultVC.h"

void QBCallDefaultVC::declareOutlets(kit::OutletCheck& check) const {
  QBCallVC::declareOutlets(check);
  check.require("imageViewService", imageViewService)
      .require("viewAdditionalPad", viewAdditionalPad)
      .require("viewPad", viewPad)
      .require("viewSlide", viewSlide)
      .require("labelRemindMe", labelRemindMe)
      .require("labelMessage", labelMessage)
      .require("buttonCancel", buttonCancel)
      .require("buttonAnswer", buttonAnswer)
      .require("labelCancel", labelCancel)
      .require("labelAccept", labelAccept)
      .require("constraintLabelStatusLeft", constraintLabelStatusLeft)
      .require("constraintButtonCancelSize", constraintButtonCancelSize)
      .require("viewAnchorCenter", viewAnchorCenter);
}
