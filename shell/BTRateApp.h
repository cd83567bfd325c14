#pragma once
// When to ask for an app rating: a counter in the preferences store, advanced on every
// consultation, answers yes exactly once, on the fourth.

#include <cstdint>

class BTRateApp {
 public:
  /// The consultation that answers yes (1-based).
  static constexpr std::int64_t kPromptOnConsultation = 4;

  /// Advances the counter ("com.pelto.am.pomo.nextpromo"); true on the fourth call only.
  static bool shouldRequestReview();
};
