#pragma once
// One video to play: its picture decoder and, when the file has sound, a player for it.
// Opening reads both from the file on the calling thread, so an unplayable file is
// reported by its error text before anything plays.

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "kit/media/AudioPlayer.h"
#include "kit/media/VideoDecoder.h"

namespace kit::media {

class VideoItem {
 public:
  using Opened = std::variant<std::shared_ptr<VideoItem>, std::string>;

  /// The video at `path`; a file without a picture (or one FFmpeg cannot decode) gives
  /// the error text. A file without playable sound plays silently.
  static Opened open(const std::filesystem::path& path);

  VideoItem(std::unique_ptr<VideoDecoder> decoder, std::shared_ptr<AudioPlayer> sound,
            std::filesystem::path path)
      : decoder_(std::move(decoder)), sound_(std::move(sound)), path_(std::move(path)) {}

  VideoDecoder& decoder() const { return *decoder_; }
  /// The sound, or null for a silent video.
  const std::shared_ptr<AudioPlayer>& sound() const { return sound_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::unique_ptr<VideoDecoder> decoder_;
  std::shared_ptr<AudioPlayer> sound_;
  std::filesystem::path path_;
};

}  // namespace kit::media
