#pragma once
// The loudness outline of a sound (its loudest sample of every 10 ms), kept on disk across
// runs in the cache folder, so that a sound measured once is not decoded again. One small
// file a sound, named by the sound file's device and inode (a move or a rename on the same
// file system still finds it) and valid only while the sound file keeps the size and
// modification time it had when it was measured. Written atomically; a file that is
// damaged, stale or of another version reads as nothing.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kit::media {

/// Which file a sound is, and which version of it.
struct SoundIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNs = 0;

  /// The identity of `file` now; nothing when it cannot be read.
  static std::optional<SoundIdentity> of(const std::filesystem::path& file);
  auto operator<=>(const SoundIdentity&) const = default;
};

struct KeptPeaks {
  std::vector<float> peaks;  // one per 10 ms, 0..1
  double duration = 0;       // seconds
};

class PeaksFile {
 public:
  /// Kept peak files beyond this many are removed, the least recently written first.
  static constexpr std::size_t kKeptFiles = 64;

  /// The peaks kept for `sound`, when a file for it exists and still matches it.
  static std::optional<KeptPeaks> read(const SoundIdentity& sound);
  /// Keeps `peaks` for `sound`; the error text when it cannot be written.
  static std::optional<std::string> write(const SoundIdentity& sound, const KeptPeaks& peaks);
  /// The folder the peak files live in.
  static std::filesystem::path folder();
  /// The file that holds the peaks of `sound`.
  static std::filesystem::path pathFor(const SoundIdentity& sound);
};

}  // namespace kit::media
