/*
 * Records the microphone into a file as a producer and consumer pair. receive() runs on the
 * microphone's thread: it measures loudness and window peaks and appends the kept samples to
 * queue_ under lock_. writeLoop() runs on thread_ and writes those samples in batches. record()
 * resets the per-recording state, then starts the writer thread and the microphone; stop() and
 * cancel() both go through endWriter() before finishing or dropping writer_.
 */
#include "kit/media/AudioRecorder.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioWaveform.h"
#include "kit/media/Microphones.h"

namespace kit::media {

namespace {

constexpr float kQuietestDecibels = -50;

// Matches a name that starts with a dot and contains ".partial"; a bare "." is excluded by the
// size check.
bool isLeftoverPartial(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return name.size() > 1 && name.front() == '.' && name.find(".partial") != std::string::npos;
}

/// Removes what recordings cut off by a crash or a kill left in `folder`.
void sweepPartials(const std::filesystem::path& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (isLeftoverPartial(entry.path())) std::filesystem::remove(entry.path(), error);
  }
}

}  // namespace

std::shared_ptr<AudioRecorder> AudioRecorder::make(std::unique_ptr<Microphone> microphone) {
  if (!microphone) microphone = Microphones::make();
  return std::make_shared<AudioRecorder>(Passkey(), std::move(microphone));
}

AudioRecorder::AudioRecorder(Passkey, std::unique_ptr<Microphone> microphone)
    : microphone_(std::move(microphone)), maximumSamples_(toSamples(kMaximumDuration)) {}

AudioRecorder::~AudioRecorder() {
  cancel();
}

long long AudioRecorder::toSamples(double seconds) {
  return std::llround(seconds * Microphone::kSampleRate);
}

double AudioRecorder::currentTime() const {
  return static_cast<double>(received_.load()) / Microphone::kSampleRate;
}

std::optional<std::string> AudioRecorder::record(const std::filesystem::path& file) {
  // Ends any earlier recording, joining its thread and dropping its writer, before these members
  // are reused.
  cancel();
  sweepPartials(file.parent_path());
  auto created = AudioFileWriter::create(file);
  if (auto* failure = std::get_if<std::string>(&created)) return *failure;
  writer_ = std::move(std::get<std::unique_ptr<AudioFileWriter>>(created));
  file_ = file;
  windowPeaks_.clear();
  windowPeak_ = 0;
  inWindow_ = 0;
  received_ = 0;
  level_ = 0;
  {
    std::lock_guard guard(lock_);
    queue_.clear();
    closing_ = false;
    limitReported_ = false;
    writeError_.reset();
  }
  // The writer thread starts before the microphone so the first samples already have a consumer;
  // if the microphone fails, endWriter() joins the thread again.
  thread_ = std::thread([this] { writeLoop(); });
  if (auto failure =
          microphone_->start([this](std::span<const float> samples) { receive(samples); })) {
    endWriter();
    writer_.reset();  // removes the temporary file
    return failure;
  }
  recording_ = true;
  return std::nullopt;
}

void AudioRecorder::receive(std::span<const float> samples) {
  level_ = loudness(samples);
  // room is negative when the limit was lowered below what was already received; kept is clamped
  // to 0..samples.size(), so a room of 100 with 480 incoming samples keeps 100.
  const long long room = maximumSamples_ - received_;
  const auto kept = static_cast<std::size_t>(
      std::max<long long>(0, std::min<long long>(room, static_cast<long long>(samples.size()))));
  bool reachedLimit = false;
  {
    std::lock_guard guard(lock_);
    queue_.insert(queue_.end(), samples.begin(), samples.begin() + static_cast<long>(kept));
    received_ += static_cast<long long>(kept);
    if (received_ >= maximumSamples_ && !limitReported_) {
      limitReported_ = true;
      reachedLimit = true;
    }
  }
  wake_.notify_one();
  measurePeaks(samples.first(kept));
  if (reachedLimit) {
    // The post holds only a weak reference and checks recording_ when it runs, so a recorder that
    // was destroyed, stopped or cancelled meanwhile gets no callback.
    RunLoop::main().async([weak = weak_from_this()] {
      auto self = weak.lock();
      if (self && self->recording_ && self->onLimitReached) self->onLimitReached();
    });
  }
}

void AudioRecorder::measurePeaks(std::span<const float> kept) {
  for (float sample : kept) {
    windowPeak_ = std::max(windowPeak_, std::abs(sample));
    // Each full window adds one peak, capped at 1; a partial window waits in windowPeak_ and
    // inWindow_ for more samples or for stop().
    if (++inWindow_ == AudioWaveform::kWindowSamples) {
      windowPeaks_.push_back(std::min(windowPeak_, 1.0f));
      windowPeak_ = 0;
      inWindow_ = 0;
    }
  }
}

void AudioRecorder::writeLoop() {
  std::vector<float> batch;
  for (;;) {
    bool last = false;
    {
      std::unique_lock guard(lock_);
      wake_.wait(guard, [this] { return closing_ || !queue_.empty(); });
      // Swapping hands the whole queue to this thread and leaves queue_ holding the emptied batch
      // buffer. last is read under the same lock, so samples queued before closing_ was set are
      // still written before the loop returns.
      batch.swap(queue_);
      queue_.clear();
      last = closing_;
    }
    // After a failed write, later batches are still taken off the queue but dropped, until
    // closing_ ends the loop.
    if (!batch.empty() && !writeError_) {
      // Only this thread writes writeError_ until it ends.
      writeError_ = writer_->write(batch);
    }
    batch.clear();
    if (last) return;
  }
}

void AudioRecorder::endWriter() {
  // The microphone stops before closing_ is set; the join then waits for the writer to write what
  // was queued and return, so writeError_ is read afterwards without it.
  microphone_->stop();
  {
    std::lock_guard guard(lock_);
    closing_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::optional<std::string> AudioRecorder::stop() {
  if (!recording_) return std::string("nothing is being recorded");
  recording_ = false;
  endWriter();
  std::optional<std::string> failure = writeError_;
  if (!failure) failure = writer_->finish();
  writer_.reset();
  if (!failure) {
    // The cropper opens this recording without decoding it.
    if (inWindow_ > 0) windowPeaks_.push_back(std::min(windowPeak_, 1.0f));
    AudioWaveform::keepPeaks(file_, std::move(windowPeaks_), currentTime());
    windowPeaks_ = {};
  }
  level_ = 0;
  return failure;
}

void AudioRecorder::cancel() {
  if (!recording_ && !thread_.joinable()) return;
  recording_ = false;
  endWriter();
  writer_.reset();  // an unfinished writer removes its temporary file
  level_ = 0;
}

float AudioRecorder::loudness(std::span<const float> samples) {
  if (samples.empty()) return 0;
  double sum = 0;
  for (float sample : samples) sum += static_cast<double>(sample) * sample;
  const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
  if (rms <= 0) return 0;
  const auto decibels = static_cast<float>(20 * std::log10(rms));
  // Maps -50..0 dBFS linearly onto 0..1. An RMS of 0.1 is -20 dB, giving (-20 + 50) / 50 = 0.6; an
  // RMS of 0 returns 0 before the logarithm.
  return std::clamp((decibels - kQuietestDecibels) / -kQuietestDecibels, 0.0f, 1.0f);
}

}  // namespace kit::media
