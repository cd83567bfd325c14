/*
 * Runs sounds without a device, timed by the main run loop's clock. start() opens a Sound entry,
 * attaches the player to the feed and starts a repeating timer. Each pullDue() takes the frames
 * that have fallen due since the sound started, records route changes, applies receiver shaping
 * and, with Samples::keep, stores samples within a budget shared by all sounds. closeCurrent()
 * ends the entry and the timer. current_, keptSamples_ and oldestWithSamples_ are shared state,
 * and clear() must keep them consistent when it renumbers sounds_.
 */
#include "kit/media/RecordingAudioOutput.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioFormat.h"
#include "kit/media/AudioPlayer.h"
#include "kit/media/AudioSession.h"

namespace kit::media {
namespace {

constexpr double kPullInterval = 0.01;

// True when the main run loop runs on a VirtualClock; this decides whether a pull blocks on the
// decoder.
bool isVirtualTime() {
  return dynamic_cast<const VirtualClock*>(&RunLoop::main().clock()) != nullptr;
}

}  // namespace

// The limit counts floats, not frames: seconds times rate, truncated, then times channels. A
// negative keptSeconds gives 0, so nothing is kept. At 48 kHz stereo, 300 s is 14,400,000 frames,
// or 28,800,000 floats.
RecordingAudioOutput::RecordingAudioOutput(Samples samples, double keptSeconds)
    : keep_(samples),
      keptSamplesLimit_(static_cast<std::size_t>(std::max(0.0, keptSeconds) * kOutputSampleRate) *
                        kOutputChannels) {}

void RecordingAudioOutput::start(AudioPlayer& player) {
  const double now = RunLoop::main().now();
  // The previous sound is first brought up to date, which may end it. If it is still current, it
  // is closed as stopped at now.
  if (current_) {
    pullDue();
    if (current_) closeCurrent(now, false);
  }
  Sound sound;
  sound.source = player.source();
  sound.startTime = now;
  sound.routes.push_back({AudioSession::shared().route(), now, 0});
  sounds_.push_back(std::move(sound));
  current_ = sounds_.size() - 1;
  feed_.attach(player);
  // The pulls keep to a grid from the sound's own start.
  timer_ = Timer(kPullInterval, Timer::Repeat::repeating, [this] { pullDue(); });
}

// Returns early when nothing is playing. The sound is closed only if detach reports true and the
// final pull has not already closed it on its last frame.
void RecordingAudioOutput::stop(const AudioPlayer& player) {
  if (!current_ || !feed_.isActive()) return;
  pullDue();  // what played since the last tick
  if (feed_.detach(player) && current_) closeCurrent(RunLoop::main().now(), false);
}

// A playing sound is moved to slot 0 and current_ is set to 0, so the index stays valid. The
// budget then counts only that sound's samples. With oldestWithSamples_ at 0 and current_ at 0,
// eviction cannot touch the playing sound.
void RecordingAudioOutput::clear() {
  if (!current_) {
    sounds_.clear();
    keptSamples_ = 0;
    oldestWithSamples_ = 0;
    return;
  }
  Sound playing = std::move(sounds_[*current_]);
  sounds_.clear();
  keptSamples_ = playing.samples.size();
  oldestWithSamples_ = 0;
  sounds_.push_back(std::move(playing));
  current_ = 0;
}

// The timeline length is the latest end frame over all sounds, counted from kept samples rather
// than played frames. A sound starting at 0.5 s with 24,000 kept frames at 48 kHz ends at frame
// 48,000, giving 96,000 floats of stereo. Sounds whose samples were dropped add nothing.
std::vector<float> RecordingAudioOutput::mixdown() const {
  // A sound that started before time 0 (a loop on another clock) loses its early part.
  auto firstFrameOf = [](const Sound& sound) {
    return static_cast<std::ptrdiff_t>(std::llround(sound.startTime * kOutputSampleRate));
  };
  std::size_t length = 0;
  for (const Sound& sound : sounds_) {
    const auto end =
        firstFrameOf(sound) + static_cast<std::ptrdiff_t>(sound.samples.size() / kOutputChannels);
    length = std::max(length, static_cast<std::size_t>(std::max<std::ptrdiff_t>(end, 0)));
  }
  std::vector<float> mix(length * kOutputChannels, 0.0f);
  for (const Sound& sound : sounds_) {
    const std::ptrdiff_t offset = firstFrameOf(sound) * kOutputChannels;
    for (std::size_t i = 0; i < sound.samples.size(); ++i) {
      const std::ptrdiff_t at = offset + static_cast<std::ptrdiff_t>(i);
      if (at >= 0) mix[static_cast<std::size_t>(at)] += sound.samples[i];
    }
  }
  // Clipping happens after all overlaps are summed, so two loud sounds saturate rather than wrap.
  for (float& sample : mix) sample = std::clamp(sample, -1.0f, 1.0f);
  return mix;
}

// The number of due frames is derived from elapsed time, not from tick counts, so late ticks catch
// up. With a start at 1.0 s and now at 1.0104 s, due is round(499.2) = 499. If 480 frames have
// played, 19 are requested. A short pull leaves the rest due for the next tick.
void RecordingAudioOutput::pullDue() {
  if (!current_) return;
  Sound& sound = sounds_[*current_];
  const double now = RunLoop::main().now();
  const auto due = static_cast<std::size_t>(
      std::max(0.0, std::round((now - sound.startTime) * kOutputSampleRate)));
  // Also keeps the subtraction on the next line from wrapping.
  if (due <= sound.frames) return;
  scratch_.assign((due - sound.frames) * kOutputChannels, 0.0f);
  const auto wait = isVirtualTime() ? AudioDecoder::Wait::forData : AudioDecoder::Wait::never;
  const AudioFeed::Pull pulled = feed_.pull(scratch_, wait);

  const AudioRoute route = AudioSession::shared().route();
  if (route != sound.routes.back().route) {
    // The new segment is dated at the first frame of this pull, not at now.
    sound.routes.push_back({route, sound.startTime + secondsForFrames(sound.frames), sound.frames});
  }
  std::span<float> played(scratch_.data(), pulled.frames * kOutputChannels);
  // Only the frames actually pulled are shaped and kept, and shaping happens first, so kept
  // samples sound as routed.
  if (route == AudioRoute::receiver) shapeForReceiver(played);
  if (keep_ == Samples::keep) keepSamples(sound, played);
  sound.frames += pulled.frames;
  // A finished sound stops at the time of its last frame, which can be earlier than now.
  if (pulled.ended) closeCurrent(sound.startTime + secondsForFrames(sound.frames), true);
}

// Older sounds make room first; a single sound longer than the limit keeps its beginning.
void RecordingAudioOutput::keepSamples(Sound& sound, std::span<const float> played) {
  // Whole older sounds are evicted in order, never the current one. Eviction goes on until the new
  // chunk fits or no older sound is left. oldestWithSamples_ only moves forward until clear()
  // resets it.
  while (keptSamples_ + played.size() > keptSamplesLimit_ && oldestWithSamples_ < *current_) {
    Sound& oldest = sounds_[oldestWithSamples_++];
    if (oldest.samples.empty()) continue;
    keptSamples_ -= oldest.samples.size();
    std::vector<float>().swap(oldest.samples);  // `= {}` would keep the capacity
    oldest.samplesDropped = true;
  }
  const std::size_t room = keptSamplesLimit_ - std::min(keptSamplesLimit_, keptSamples_);
  // Whatever does not fit is cut from the end of the chunk. With a limit of 100, 90 floats kept
  // and 20 played, 10 are taken and the sound is marked as dropped.
  const std::size_t taken = std::min(room, played.size());
  sound.samples.insert(sound.samples.end(), played.begin(), played.begin() + taken);
  keptSamples_ += taken;
  if (taken < played.size()) sound.samplesDropped = true;
}

// Requires current_ to be set. Clearing current_ and the timer means later ticks and stop() find
// nothing to do.
void RecordingAudioOutput::closeCurrent(double stopTime, bool finished) {
  Sound& sound = sounds_[*current_];
  sound.stopTime = stopTime;
  sound.finished = finished;
  sound.samples.shrink_to_fit();  // growth left up to twice the room it needs
  current_.reset();
  // Safe inside the timer's own tick: the running closure stays alive until it returns.
  timer_.invalidate();
}

}  // namespace kit::media
