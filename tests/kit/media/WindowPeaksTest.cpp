// Window peaks taken piece by piece, and two collectors joined at a seam, against the peaks
// of one collector that saw the whole sound.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/media/WindowPeaks.h"

namespace {

using kit::media::WindowPeaks;

constexpr std::size_t kWindow = 480;

/// Two channels whose loudest sample moves around: every window has its own peak, on
/// either channel, so a sample counted into the wrong window shows.
struct Sound {
  std::vector<float> left;
  std::vector<float> right;
  explicit Sound(std::size_t frames) : left(frames), right(frames) {
    for (std::size_t i = 0; i < frames; ++i) {
      left[i] = static_cast<float>(0.4 * std::sin(0.0131 * static_cast<double>(i)));
      right[i] = static_cast<float>(-0.3 * std::cos(0.0077 * static_cast<double>(i)));
    }
    for (std::size_t i = 97; i < frames; i += 613) (i % 2 ? left : right)[i] = -0.9f;
    right[frames / 2] = 1.5f;  // clipped: peaks stay within 0..1
  }
  /// Hands frames [from, to) to `peaks` in pieces of `piece` frames.
  void feed(WindowPeaks& peaks, std::size_t from, std::size_t to, std::size_t piece) const {
    for (std::size_t at = from; at < to; at += piece) {
      const std::size_t count = std::min(piece, to - at);
      const float* planes[] = {left.data() + at, right.data() + at};
      peaks.add(planes, count, static_cast<std::int64_t>(at));
    }
  }
};

TEST(WindowPeaksTest, PiecesOfAnySizeGiveThePeaksOfEachWindow) {
  const Sound sound(10 * kWindow + 123);
  WindowPeaks whole(kWindow);
  sound.feed(whole, 0, sound.left.size(), sound.left.size());
  ASSERT_EQ(whole.peaks().size(), 11u);  // the last window partly filled
  for (std::size_t w = 0; w < whole.peaks().size(); ++w) {
    float expected = 0;
    for (std::size_t i = w * kWindow; i < std::min((w + 1) * kWindow, sound.left.size()); ++i) {
      expected = std::max({expected, std::abs(sound.left[i]), std::abs(sound.right[i])});
    }
    EXPECT_EQ(whole.peaks()[w], std::min(expected, 1.0f)) << "window " << w;
  }
  for (std::size_t piece : {1u, 7u, 1024u, 4801u}) {
    WindowPeaks pieces(kWindow);
    sound.feed(pieces, 0, sound.left.size(), piece);
    EXPECT_EQ(pieces.peaks(), whole.peaks()) << piece << " frames a piece";
    EXPECT_EQ(pieces.count(), static_cast<std::int64_t>(sound.left.size()));
  }
}

TEST(WindowPeaksTest, TwoHalvesJoinedEqualTheWhole) {
  const Sound sound(20 * kWindow + 77);
  WindowPeaks whole(kWindow);
  sound.feed(whole, 0, sound.left.size(), 1024);
  // Seams on a window's edge, inside a window, one sample either side, at either end.
  for (std::size_t seam : {std::size_t{0}, 1 * kWindow, 5 * kWindow - 1, 5 * kWindow + 1,
                           7 * kWindow + 300, sound.left.size() - 5, sound.left.size()}) {
    WindowPeaks head(kWindow);
    WindowPeaks tail(kWindow);
    sound.feed(head, 0, seam, 1024);
    sound.feed(tail, seam, sound.left.size(), 1024);
    EXPECT_EQ(WindowPeaks::joined(head, tail), whole.peaks()) << "seam at " << seam;
    EXPECT_EQ(head.count() + tail.count(), whole.count());
  }
}

}  // namespace
