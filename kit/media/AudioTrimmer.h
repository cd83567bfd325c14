#pragma once
// Cuts a stretch out of a sound and writes it as AAC .m4a (AudioFileWriter): decoded,
// mixed down to mono, encoded again. The destination may be the source itself: the new
// file is written beside it under a temporary name and renamed over it only when whole,
// so the old recording stays intact until then and a failure leaves it as it was.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit::media {

class AudioTrimmer {
 public:
  /// Writes the stretch from `start` to `end` seconds of `source` to `destination`
  /// (calling thread). The error text on failure, when the stretch is empty or lies past
  /// the end.
  static std::optional<std::string> trim(const std::filesystem::path& source, double start,
                                         double end, const std::filesystem::path& destination);
  /// The same on a worker; `done` runs on the main loop unless the returned token was
  /// dropped.
  using Done = std::function<void(const std::optional<std::string>& error)>;
  static std::shared_ptr<void> trimInBackground(const std::filesystem::path& source, double start,
                                                double end,
                                                const std::filesystem::path& destination,
                                                Done done);
};

}  // namespace kit::media
