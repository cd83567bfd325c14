#pragma once
// The outline of a sound for drawing: its length and, per column, the loudest sample in
// that stretch (0 to 1). Computing it decodes the whole file, so it runs on a worker
// (load), and the result is kept (by path, size, modification time and columns) so
// opening the same recording again shows its waveform at once.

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
  /// The kept waveform, or computes it on a worker; `done` runs on the main loop (at once,
  /// through the loop, when it was kept). Holding the returned token keeps `done` wanted:
  /// dropping it means `done` is not called.
  using Done = std::function<void(const Computed&)>;
  static std::shared_ptr<void> load(const std::filesystem::path& file, int columns, Done done);
  /// Forgets every kept waveform (tests, benchmarks).
  static void clearCache();
};

}  // namespace kit::media
