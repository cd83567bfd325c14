#include "kit/media/AudioPlayer.h"

#include <algorithm>

#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioEventLog.h"
#include "kit/media/AudioFormat.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/AudioSession.h"

namespace kit::media {
namespace {

// The player the output is pulling from. Starting another stops it, so a replaced sound
// does not stay "playing" for ever without being heard (main thread only).
std::weak_ptr<AudioPlayer>& playingPlayer() {
  static std::weak_ptr<AudioPlayer> player;
  return player;
}

void logEvent(std::string_view event, const std::string& source) {
  AudioEventLog::shared().record(
      event,
      {{"source", source}, {"route", std::string(routeName(AudioSession::shared().route()))}});
}

}  // namespace

AudioPlayer::AudioPlayer(Passkey, std::unique_ptr<AudioDecoder> decoder, std::string source)
    : decoder_(std::move(decoder)), source_(std::move(source)) {}

AudioPlayer::~AudioPlayer() {
  // Waits for a pull in progress on the device thread; after this no output touches us.
  if (output_) output_->stop(*this);
}

AudioPlayer::Created AudioPlayer::make(AudioDecoder::Opened opened, std::string source) {
  if (auto* error = std::get_if<std::string>(&opened)) return std::move(*error);
  auto& decoder = std::get<std::unique_ptr<AudioDecoder>>(opened);
  return std::make_shared<AudioPlayer>(Passkey{}, std::move(decoder), std::move(source));
}

AudioPlayer::Created AudioPlayer::fromFile(const std::filesystem::path& path,
                                           const std::optional<std::string>& typeHint) {
  return make(AudioDecoder::openFile(path, typeHint), path.string());
}

AudioPlayer::Created AudioPlayer::fromData(std::vector<std::uint8_t> bytes,
                                           const std::optional<std::string>& typeHint,
                                           std::string source) {
  return make(AudioDecoder::openData(std::move(bytes), typeHint), std::move(source));
}

bool AudioPlayer::play() {
  if (playing_) return true;
  if (auto previous = playingPlayer().lock(); previous && previous.get() != this) previous->stop();
  playingPlayer() = weak_from_this();
  if (atEnd_) {
    decoder_->rewind();
    renderedFrames_ = 0;
    atEnd_ = false;
  }
  decoder_->start();
  if (!output_) output_ = AudioOutput::current();
  playing_ = true;
  ++generation_;
  logEvent("play", source_);
  output_->start(*this);
  return true;
}

void AudioPlayer::stop() {
  if (!playing_) return;
  // Marked stopped first: an end the output notices while letting go must not count.
  playing_ = false;
  ++generation_;
  output_->stop(*this);
  logEvent("stop", source_);
}

void AudioPlayer::rewind() {
  const bool wasPlaying = playing_;
  stop();
  decoder_->rewind();
  renderedFrames_ = 0;
  atEnd_ = false;
  if (wasPlaying) play();
}

double AudioPlayer::currentTime() const {
  return secondsForFrames(renderedFrames_.load());
}

void AudioPlayer::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
}

std::size_t AudioPlayer::render(std::span<float> interleaved, AudioDecoder::Wait wait) {
  const std::size_t frames = decoder_->read(interleaved, wait);
  const float gain = volume_.load();
  if (gain != 1.0f) {
    for (std::size_t i = 0; i < frames * kOutputChannels; ++i) interleaved[i] *= gain;
  }
  renderedFrames_ += frames;
  return frames;
}

void AudioPlayer::reachedEnd() {
  // Runs on the device thread, possibly while the main thread waits in our destructor:
  // only the weak reference goes to the main loop, and it is checked there.
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  const std::uint64_t generation = generation_.load();
  const bool successfully = !decoder_->endedWithError();
  RunLoop::main().async([weak, generation, successfully] {
    if (auto self = weak.lock()) self->finish(generation, successfully);
  });
}

void AudioPlayer::finish(std::uint64_t generation, bool successfully) {
  if (generation != generation_.load() || !playing_) return;
  playing_ = false;
  atEnd_ = true;
  logEvent("finish", source_);
  // A copy: the handler may replace itself or drop the last reference to this player
  // (the caller of finish holds one for the duration).
  FinishedHandler handler = finished_;
  if (handler) handler(successfully);
}

}  // namespace kit::media
