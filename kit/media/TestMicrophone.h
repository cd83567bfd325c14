#pragma once
// The built-in test microphone: a synthesized voice-like signal (a pitch-gliding buzz
// shaped by moving vowel formants, in syllables with short gaps and a pause every few
// seconds), delivered every 10 ms on the main run loop's clock. In virtual time the samples
// recorded by time t are exactly those due at t, on every run. Tests can make it missing or
// busy to see how the recorder copes.

#include <memory>

#include "kit/foundation/Timer.h"
#include "kit/media/Microphone.h"

namespace kit::media {

class TestMicrophone final : public Microphone {
 public:
  enum class Condition { working, missing, busy };
  explicit TestMicrophone(Condition condition = Condition::working);
  ~TestMicrophone() override;

  std::optional<std::string> start(Deliver deliver) override;
  void stop() override;

  /// The signal's sample `index` (48 kHz): the same for the same index on every run.
  /// Exposed for the benchmark and tests that compare with what was recorded.
  static void synthesize(long long firstIndex, std::span<float> out);

 private:
  void deliverDue();

  Condition condition_;
  Deliver deliver_;
  Timer timer_;
  double startTime_ = 0;
  long long delivered_ = 0;
};

}  // namespace kit::media
