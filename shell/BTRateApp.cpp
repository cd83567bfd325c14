/*
 * The counter value read before the increment decides: a stored 3 becomes 4 and answers true, and
 * later calls see 4 or more and answer false.
 */
#include "shell/BTRateApp.h"

#include "kit/foundation/Preferences.h"
#include "model/QBPreferenceKeys.h"

bool BTRateApp::shouldRequestReview() {
  auto& preferences = kit::Preferences::standard();
  const std::int64_t consulted = preferences.integer(QBKeys::ratingCounter);
  preferences.setInteger(QBKeys::ratingCounter, consulted + 1);
  return consulted == kPromptOnConsultation - 1;
}
