#pragma once
// The outline of a sound for drawing: its length and, per column, the loudest sample in
// that stretch (0 to 1). Computing it decodes the whole file, so it runs on a worker
// (load), at the file's own rate and channels. The loudest sample of every 10 ms is kept
// per file (by device, inode, size and modification time, so moving or renaming the file
// keeps it), in memory and in a small file in the cache folder (PeaksFile), so opening
// the same recording again, also in a later run, shows its waveform at once; the recorder
// keeps what it measured while recording, so a new recording needs no decoding at all.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace kit::media {

struct AudioWaveform {
  double duration = 0;       // seconds, from the decoded samples
  std::vector<float> peaks;  // one per column, 0..1

  using Computed = std::variant<AudioWaveform, std::string>;
  /// Decodes `file` and reduces it to `columns` peaks (calling thread). The error text
  /// when the file cannot be decoded.
  static Computed compute(const std::filesystem::path& file, int columns);
  /// The kept waveform (memory, else the peak file read on a worker), or computes it on a
  /// worker; `done` runs on the main loop (at once,
  /// through the loop, when it was kept). Holding the returned token keeps `done` wanted:
  /// dropping it means `done` is not called.
  using Done = std::function<void(const Computed&)>;
  static std::shared_ptr<void> load(const std::filesystem::path& file, int columns, Done done);
  /// Samples in one of the kept peaks (10 ms at 48 kHz).
  static constexpr int kWindowSamples = 480;
  /// Keeps the peaks of every 10 ms of `file`, a sound `duration` seconds long that was
  /// just written (main thread or any).
  static void keepPeaks(const std::filesystem::path& file, std::vector<float> windowPeaks,
                        double duration);
  /// Forgets every waveform kept in memory (tests, benchmarks); the peak files stay.
  static void clearCache();
};

}  // namespace kit::media
