/*
 * Reads and writes the ring-timeout preference, allowing only the values in kChoices: a stored 25
 * reads as 0, and setSeconds(25) stores nothing and returns false.
 */
#include "model/QBRingTimeout.h"

#include <algorithm>

#include "kit/foundation/Preferences.h"
#include "model/QBPreferenceKeys.h"

bool QBRingTimeout::isChoice(long long seconds) {
  return std::find(kChoices.begin(), kChoices.end(), seconds) != kChoices.end();
}

int QBRingTimeout::seconds() {
  const auto stored = kit::Preferences::standard().integer(QBKeys::ringTimeout);
  return isChoice(stored) ? static_cast<int>(stored) : 0;
}

bool QBRingTimeout::setSeconds(int seconds) {
  if (!isChoice(seconds)) return false;
  kit::Preferences::standard().setInteger(QBKeys::ringTimeout, seconds);
  return true;
}
