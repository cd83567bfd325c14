/*
 * Reads the clock on each call; the cut-over instant itself still counts as active.
 */
#include "model/QBUglyUI.h"

#include "kit/foundation/Date.h"

bool QBUglyUI::isActive() {
  return kit::date::now() <= cutOverInstant;
}
