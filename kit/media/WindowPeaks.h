#pragma once
// The loudest sample of each fixed window of a sound (every 10 ms for a waveform), taken
// piece by piece as a decoder hands them out. Windows are counted from the sound's first
// sample, so two collectors that each saw a stretch of the same sound can be joined: the
// window they share at the seam takes the louder of the two.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kit::media {

class WindowPeaks {
 public:
  explicit WindowPeaks(std::size_t windowSamples);

  /// Takes `frames` samples of every plane, the first of them `index` samples from the
  /// start of the sound. Pieces come in order without gaps (the first may start anywhere).
  void add(std::span<const float* const> planes, std::size_t frames, std::int64_t index);

  std::size_t windowSamples() const { return window_; }
  /// The window the first piece fell in.
  std::size_t firstWindow() const { return firstWindow_; }
  /// One peak (0..1) a window from firstWindow() on; the last window may be partly filled.
  const std::vector<float>& peaks() const { return peaks_; }
  /// The index one past the last sample taken (the first piece's index when none were).
  std::int64_t end() const { return end_; }
  /// Samples taken.
  std::int64_t count() const { return count_; }

  /// The peaks of a sound that `head` saw from its start and `tail` from where `head`
  /// ended (tail.firstWindow() is the window holding head.end()).
  static std::vector<float> joined(const WindowPeaks& head, const WindowPeaks& tail);

 private:
  std::size_t window_;
  std::size_t firstWindow_ = 0;
  std::int64_t end_ = 0;
  std::int64_t count_ = 0;
  std::vector<float> peaks_;
};

}  // namespace kit::media
