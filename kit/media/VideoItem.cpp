/*
 * Builds a shared VideoItem from a file: the decoder's error text is returned as is, while sound
 * that fails to open leaves the item silent.
 */
#include "kit/media/VideoItem.h"

namespace kit::media {

VideoItem::Opened VideoItem::open(const std::filesystem::path& path) {
  auto decoder = VideoDecoder::openFile(path);
  if (auto* error = std::get_if<std::string>(&decoder)) return *error;
  std::shared_ptr<AudioPlayer> sound;
  if (auto player = AudioPlayer::fromFile(path, "mp4"); player.index() == 0) {
    sound = std::get<std::shared_ptr<AudioPlayer>>(player);
  }
  return std::make_shared<VideoItem>(std::move(std::get<std::unique_ptr<VideoDecoder>>(decoder)),
                                     std::move(sound), path);
}

}  // namespace kit::media
