#pragma once
// Measures a sound file's loudest sample of every 10 ms by decoding it as the file holds it
// (its own rate and channels, the decoder's planar floats: nothing converted for playing).
//
// Decoding is nearly all of the cost, so a long sound is decoded in two halves at once: the
// calling thread decodes from the start, a second thread seeks to the middle and decodes
// to the end. The halves meet on a packet boundary taken from the container's timestamps
// (the second decoder runs a few packets before it and drops their sound, so its state has
// settled by the seam), and the windows are counted from the sound's first sample, so the
// peaks come out as one decoder makes them. A sound whose halves do not line up (no
// timestamps, no seeking, a gap at the seam) is decoded whole on the calling thread.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "kit/media/PeaksFile.h"

namespace kit::media {

class PeakMeasurer {
 public:
  using Measured = std::variant<KeptPeaks, std::string>;
  /// Sounds shorter than this are decoded whole: a second decoder would not pay for itself.
  static constexpr double kShortestSplit = 20;
  /// Samples of every window: 10 ms at `sampleRate`.
  static std::size_t windowSamples(int sampleRate);

  /// The peaks of `file`, in two halves when it is long and two cores are there; the error
  /// text when it does not decode.
  static Measured measure(const std::filesystem::path& file);
  /// The peaks of `file` decoded whole on the calling thread.
  static Measured measureWhole(const std::filesystem::path& file);
  /// The peaks of `file` decoded in two halves; nothing when the halves do not line up.
  static std::optional<Measured> measureInHalves(const std::filesystem::path& file);
};

}  // namespace kit::media
