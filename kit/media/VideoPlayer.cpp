#include "kit/media/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"

namespace kit::media {
namespace {

bool isVirtualTime() {
  return dynamic_cast<const VirtualClock*>(&RunLoop::main().clock()) != nullptr;
}

// Virtual time waits for the decoder, so every run shows the same frames at the same
// instants; the real clock never waits (a frame that is late is skipped or shown late).
VideoDecoder::Wait decoderWait() {
  return isVirtualTime() ? VideoDecoder::Wait::forData : VideoDecoder::Wait::never;
}

// How far the picture may drift from the sound before it is moved back onto it: about a
// frame and a half, more than the jitter of the sound's own clock (a device buffer).
constexpr double kMaxDriftFromSound = 0.045;
// How soon to look again when the decoder has no frame ready yet (real clock only).
constexpr double kPollInterval = 0.005;
// Frame times and the loop's clock are both sums of fractions: within this they agree.
constexpr double kTimeTolerance = 1e-6;

}  // namespace

std::shared_ptr<VideoPlayer> VideoPlayer::create() {
  return std::make_shared<VideoPlayer>(Passkey{});
}

VideoPlayer::~VideoPlayer() {
  halt();
}

void VideoPlayer::replaceItem(std::shared_ptr<VideoItem> item) {
  const bool wasPlaying = playing_;
  halt();
  item_ = std::move(item);
  lastFrameTime_.reset();
  if (item_ && item_->sound()) item_->sound()->setVolume(volume_);
  rewindItem();
  if (wasPlaying) play();
}

void VideoPlayer::rewindItem() {
  atEnd_ = false;
  pausedPosition_ = 0;
  if (!item_) return;
  item_->decoder().rewind();
  if (const auto& sound = item_->sound()) sound->rewind();
}

void VideoPlayer::play() {
  if (playing_ || !item_) return;
  if (atEnd_) rewindItem();
  playing_ = true;
  ++generation_;
  anchorLoopTime_ = RunLoop::main().now();
  anchorPosition_ = pausedPosition_;
  updateTargetSize();
  item_->decoder().start();
  if (const auto& sound = item_->sound()) sound->play();
  scheduleTick(0);
}

void VideoPlayer::pause() {
  if (!playing_) return;
  pausedPosition_ = currentTime();
  halt();
}

void VideoPlayer::seekToStart() {
  const bool wasPlaying = playing_;
  halt();
  rewindItem();
  if (wasPlaying) play();
}

void VideoPlayer::halt() {
  playing_ = false;
  ++generation_;
  timer_.invalidate();
  if (item_ && item_->sound() && item_->sound()->isPlaying()) item_->sound()->stop();
}

double VideoPlayer::currentTime() const {
  if (!playing_) return pausedPosition_;
  return anchorPosition_ + (RunLoop::main().now() - anchorLoopTime_);
}

void VideoPlayer::setVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (item_ && item_->sound()) item_->sound()->setVolume(volume_);
}

void VideoPlayer::setSink(std::weak_ptr<VideoFrameSink> sink) {
  sink_ = std::move(sink);
  if (playing_) updateTargetSize();
}

void VideoPlayer::tick() {
  if (!playing_ || !item_) return;
  followSound();
  updateTargetSize();
  const double position = currentTime();
  presentDueFrames(position);
  VideoDecoder& decoder = item_->decoder();
  const auto wait = decoderWait();
  if (auto next = decoder.peek(wait)) {
    scheduleTick(next->time - position);
  } else if (!decoder.isDrained(wait)) {
    scheduleTick(kPollInterval);
  } else if (decoder.endedWithError()) {
    reachEnd(false);
  } else {
    // The last frame stays on screen for its own duration, then the item has ended.
    const double end = lastFrameTime_ ? *lastFrameTime_ + decoder.frameInterval() : 0.0;
    if (position + kTimeTolerance >= end) {
      reachEnd(true);
    } else {
      scheduleTick(end - position);
    }
  }
}

void VideoPlayer::presentDueFrames(double position) {
  VideoDecoder& decoder = item_->decoder();
  const auto wait = decoderWait();
  std::optional<VideoDecoder::Frame> due;
  // Every frame due by now is taken; only the newest is shown (late ones are skipped).
  while (auto next = decoder.peek(wait)) {
    if (next->time > position + kTimeTolerance) break;
    due = decoder.pop(VideoDecoder::Wait::never);
  }
  if (!due) return;
  lastFrameTime_ = due->time;
  shownFrameTime_ = due->time;
  if (auto sink = sink_.lock()) sink->showVideoFrame(std::move(due->image));
}

void VideoPlayer::scheduleTick(double delay) {
  std::weak_ptr<VideoPlayer> weak = weak_from_this();
  timer_ = Timer::once(std::max(0.0, delay), [weak] {
    if (auto self = weak.lock()) self->tick();
  });
}

void VideoPlayer::updateTargetSize() {
  if (!item_) return;
  VideoDecoder& decoder = item_->decoder();
  if (auto sink = sink_.lock()) {
    decoder.setTargetSize(sink->videoFramePixelSize(decoder.displaySize()), Image::resourceScale());
  }
}

void VideoPlayer::followSound() {
  const auto& sound = item_->sound();
  if (isVirtualTime() || !sound || !sound->isPlaying()) return;
  const double heard = sound->currentTime();
  if (std::abs(heard - currentTime()) > kMaxDriftFromSound) {
    anchorLoopTime_ = RunLoop::main().now();
    anchorPosition_ = heard;
  }
}

void VideoPlayer::reachEnd(bool successfully) {
  pausedPosition_ = currentTime();
  halt();
  atEnd_ = true;
  std::weak_ptr<VideoPlayer> weak = weak_from_this();
  const std::uint64_t generation = generation_;
  RunLoop::main().async([weak, generation, successfully] {
    auto self = weak.lock();
    if (!self || self->generation_ != generation || !self->endHandler_) return;
    // A copy: the handler may replace itself or the item.
    EndHandler handler = self->endHandler_;
    handler(successfully);
  });
}

}  // namespace kit::media
