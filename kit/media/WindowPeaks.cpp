/*
 * Collects the peak of each window of samples: add() splits every piece at window boundaries,
 * takes the loudest absolute sample over all planes in each part and keeps the larger per window,
 * capped at 1, indexed from the first window seen. joined() lays a second collector's peaks over a
 * copy of the first's, offset by the difference of their first windows.
 */
#include "kit/media/WindowPeaks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kit::media {
namespace {

/// The loudest of `count` samples from `from` on. Four running maxima, so the loop is not
/// one long chain of dependent comparisons (about twice as fast as a single one).
float loudest(const float* from, std::size_t count) {
  std::array<float, 4> lanes{};
  std::size_t i = 0;
  // Lanes start at 0, so the result is never negative; samples past the last multiple of four go
  // through the tail loop.
  for (; i + 4 <= count; i += 4) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
      lanes[lane] = std::max(lanes[lane], std::abs(from[i + lane]));
    }
  }
  float peak = std::max(std::max(lanes[0], lanes[1]), std::max(lanes[2], lanes[3]));
  for (; i < count; ++i) peak = std::max(peak, std::abs(from[i]));
  return peak;
}

}  // namespace

WindowPeaks::WindowPeaks(std::size_t windowSamples)
    : window_(std::max<std::size_t>(1, windowSamples)) {}

void WindowPeaks::add(std::span<const float* const> planes, std::size_t frames,
                      std::int64_t index) {
  // An empty piece or a negative index is ignored, so it never sets firstWindow_.
  if (frames == 0 || index < 0) return;
  auto position = static_cast<std::size_t>(index);
  if (count_ == 0) {
    firstWindow_ = position / window_;
    end_ = index;
  }
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t window = position / window_;
    // Each part stops at the next window boundary: with 480-sample windows, position 1400 and 100
    // frames left, it is min(100, 1440 - 1400) = 40 samples.
    const std::size_t length = std::min(frames - done, (window + 1) * window_ - position);
    float peak = 0;
    for (const float* plane : planes) peak = std::max(peak, loudest(plane + done, length));
    const std::size_t slot = window - firstWindow_;
    if (slot >= peaks_.size()) peaks_.resize(slot + 1, 0.0f);
    peaks_[slot] = std::max(peaks_[slot], std::min(peak, 1.0f));
    done += length;
    position += length;
  }
  end_ = static_cast<std::int64_t>(position);
  count_ += static_cast<std::int64_t>(frames);
}

std::vector<float> WindowPeaks::joined(const WindowPeaks& head, const WindowPeaks& tail) {
  std::vector<float> peaks = head.peaks();
  if (tail.peaks().empty()) return peaks;
  const std::size_t from = tail.firstWindow() - head.firstWindow();
  peaks.resize(std::max(peaks.size(), from + tail.peaks().size()), 0.0f);
  for (std::size_t i = 0; i < tail.peaks().size(); ++i) {
    peaks[from + i] = std::max(peaks[from + i], tail.peaks()[i]);
  }
  return peaks;
}

}  // namespace kit::media
