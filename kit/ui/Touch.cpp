/*
 * Converts a touch's window points into a view's own coordinates through that view.
 */
#include "kit/ui/Touch.h"

#include "kit/ui/View.h"

namespace kit {

Point Touch::locationIn(const View& target) const {
  return target.convertFromWindow(windowLocation);
}

Point Touch::previousLocationIn(const View& target) const {
  return target.convertFromWindow(previousWindowLocation);
}

}  // namespace kit
