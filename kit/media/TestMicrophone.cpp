#include "kit/media/TestMicrophone.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "kit/foundation/RunLoop.h"

namespace kit::media {

namespace {

constexpr double kTickSeconds = 0.01;
constexpr double kSyllable = 0.26;  // voiced part of a syllable
constexpr double kGap = 0.07;       // between syllables
constexpr double kPhrase = 2.0;     // a pause follows every phrase
constexpr double kPause = 0.35;
constexpr double kLoudness = 0.35;
constexpr double kHarmonicSum = 0.85;  // about the largest sum of the shaped harmonics
constexpr int kHarmonics = 24;
constexpr double kTopFrequency = 4000;

struct Vowel {
  double first, second;  // formant frequencies, Hz
};
constexpr std::array<Vowel, 5> kVowels = {
    {{800, 1200}, {500, 1900}, {300, 2300}, {500, 900}, {350, 800}}};

/// How loud the voice is at `t` (0 in gaps and pauses, a smooth rise and fall inside a
/// syllable).
double envelope(double t) {
  const double inPhrase = std::fmod(t, kPhrase + kPause);
  if (inPhrase >= kPhrase) return 0;
  const double inSyllable = std::fmod(inPhrase, kSyllable + kGap);
  if (inSyllable >= kSyllable) return 0;
  const double s = std::sin(std::numbers::pi * inSyllable / kSyllable);
  return s * s;
}

/// The vowel's resonance at `frequency` (two peaks on a falling slope).
double formantGain(const Vowel& vowel, double frequency) {
  auto peak = [frequency](double centre, double width) {
    const double d = (frequency - centre) / width;
    return 1.0 / (1.0 + d * d);
  };
  return (peak(vowel.first, 90) + 0.6 * peak(vowel.second, 120) + 0.05) * 300.0 /
         (frequency + 300.0);
}

double pitchAt(double t) {
  return 135 + 25 * std::sin(2 * std::numbers::pi * 0.6 * t) +
         10 * std::sin(2 * std::numbers::pi * 2.3 * t);
}

/// The pitch's phase at `t` in cycles: the integral of pitchAt, so a sample is the same
/// whatever buffer it falls in.
double phaseAt(double t) {
  return 135 * t - 25 / (2 * std::numbers::pi * 0.6) * std::cos(2 * std::numbers::pi * 0.6 * t) -
         10 / (2 * std::numbers::pi * 2.3) * std::cos(2 * std::numbers::pi * 2.3 * t);
}

}  // namespace

TestMicrophone::TestMicrophone(Condition condition) : condition_(condition) {}

TestMicrophone::~TestMicrophone() {
  stop();
}

void TestMicrophone::synthesize(long long firstIndex, std::span<float> out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(firstIndex + static_cast<long long>(i)) / kSampleRate;
    const double loudness = envelope(t);
    if (loudness == 0) {
      out[i] = 0;
      continue;
    }
    const auto syllable = static_cast<std::size_t>(t / (kSyllable + kGap));
    const Vowel& vowel = kVowels[syllable % kVowels.size()];
    const double pitch = pitchAt(t);
    const double phase = 2 * std::numbers::pi * phaseAt(t);
    double sum = 0;
    for (int k = 1; k <= kHarmonics && k * pitch < kTopFrequency; ++k) {
      sum += formantGain(vowel, k * pitch) * std::sin(k * phase);
    }
    out[i] = static_cast<float>(kLoudness * loudness * sum / kHarmonicSum);
  }
}

std::optional<std::string> TestMicrophone::start(Deliver deliver) {
  stop();
  switch (condition_) {
    case Condition::missing:
      return std::string("No microphone was found.");
    case Condition::busy:
      return std::string("The microphone cannot be opened (it may be in use): Device busy");
    case Condition::working:
      break;
  }
  deliver_ = std::move(deliver);
  startTime_ = RunLoop::main().now();
  delivered_ = 0;
  timer_ = Timer::repeating(kTickSeconds, [this] { deliverDue(); });
  return std::nullopt;
}

void TestMicrophone::stop() {
  if (timer_.isValid()) deliverDue();  // what was due up to now is part of the recording
  timer_.invalidate();
  deliver_ = nullptr;
}

void TestMicrophone::deliverDue() {
  if (!deliver_) return;
  const auto due =
      static_cast<long long>(std::floor((RunLoop::main().now() - startTime_) * kSampleRate));
  if (due <= delivered_) return;
  std::vector<float> samples(static_cast<std::size_t>(due - delivered_));
  synthesize(delivered_, samples);
  delivered_ = due;
  deliver_(samples);
}

}  // namespace kit::media
