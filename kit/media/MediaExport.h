#pragma once
// Copies a video into a new QuickTime movie at full quality, in the background: the
// picture and the sound streams are carried over as they are (no re-encoding, so nothing
// is lost and a phone-length clip takes a fraction of a second), timestamps rescaled for
// the new container. Only a file that is whole arrives at the destination: the movie is
// written beside it under a temporary name and renamed at the end.
//
// Progress (0...1) and the completion run on the main run loop. The caller keeps the
// export until its completion; dropping it earlier cancels the copy and waits for it.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <variant>

namespace kit::media {

class MediaExport {
 public:
  /// Called on the main run loop with the share of the work done.
  using Progress = std::function<void(double fraction)>;
  /// Called once on the main run loop: nothing on success, else the error text.
  using Completion = std::function<void(std::optional<std::string> error)>;

  /// Starts copying `source` to `destination` (replacing it when the copy succeeds).
  static std::shared_ptr<MediaExport> start(std::filesystem::path source,
                                            std::filesystem::path destination, Progress progress,
                                            Completion completion);
  ~MediaExport();
  MediaExport(const MediaExport&) = delete;
  MediaExport& operator=(const MediaExport&) = delete;

  /// Stops the copy; the completion reports it as cancelled and nothing is written.
  void cancel() { cancelled_ = true; }

  struct Passkey {
    explicit Passkey() = default;
  };
  MediaExport(Passkey, std::filesystem::path source, std::filesystem::path destination);

 private:
  std::optional<std::string> run(const Progress& progress);

  std::filesystem::path source_;
  std::filesystem::path destination_;
  std::atomic<bool> cancelled_{false};
  std::thread worker_;
};

}  // namespace kit::media
