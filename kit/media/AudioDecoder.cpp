/*
 * Decodes the best audio stream of a file or byte buffer with FFmpeg in two ways. For playback,
 * start runs decodeLoop on a worker thread that decodes, resamples to interleaved floats at
 * kOutputSampleRate and kOutputChannels and pushes them into a fixed ring, which read drains.
 * ring_, ringStart_, ringCount_ and the worker flags are guarded by worker_.mutex and signalled
 * through worker_.changed. decodeNative instead reads on the caller's thread and hands planar
 * floats at the stream's own rate to a callback. open must succeed before either; rewind stops the
 * worker, which start then restarts.
 */
#include "kit/media/AudioDecoder.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "kit/media/AudioFormat.h"
#include "kit/media/FfmpegApi.h"
#include "kit/media/FfmpegLibrary.h"

namespace kit::media {
namespace {

// Only reached with a decoder in hand, and decoders are only made once FFmpeg is loaded.
const FfmpegApi& ffmpeg() {
  return *FfmpegLibrary::api();
}

// About half a second of sound ahead of the output: enough to ride out a busy moment of
// the decoder thread, small enough that memory does not grow with the file.
constexpr std::size_t kBufferedFrames = kOutputSampleRate / 2;
// Input rates the resampler is asked to convert. Real sounds stay well inside; a header
// claiming a billion samples a second made the resampler build a filter for a minute and
// hundreds of megabytes, and one a second would make a few bytes into minutes of sound.
constexpr int kMinInputRate = 1000;
constexpr int kMaxInputRate = 768000;

bool isPlayableRate(int rate) {
  return rate >= kMinInputRate && rate <= kMaxInputRate;
}

std::string ffmpegError(int code) {
  return MediaInput::errorText(code);
}

// FFmpeg's free functions take the address of the pointer and null it; these wrappers give
// unique_ptr a plain one-argument deleter.
void freeCodec(AVCodecContext* codec) {
  ffmpeg().avcodec_free_context(&codec);
}
void freeResampler(SwrContext* resampler) {
  ffmpeg().swr_free(&resampler);
}
void freeFrame(AVFrame* frame) {
  ffmpeg().av_frame_free(&frame);
}
void freePacket(AVPacket* packet) {
  ffmpeg().av_packet_free(&packet);
}

using Converter = std::unique_ptr<SwrContext, void (*)(SwrContext*)>;

/// A converter from what `frame` holds to `format` at `rate` with `channels` channels (0:
/// the frame's own); null when FFmpeg refuses it.
Converter makeConverter(const AVFrame* frame, AVSampleFormat format, int rate, int channels) {
  // Starts empty: each failure below returns null, which callers treat as a refused format.
  Converter converter(nullptr, &freeResampler);
  AVChannelLayout input{};
  // A stream that names only a channel count gets FFmpeg's default layout for it, e.g. 2 channels
  // become stereo, so the converter has a layout to map from.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    ffmpeg().av_channel_layout_default(&input, frame->ch_layout.nb_channels);
  } else if (ffmpeg().av_channel_layout_copy(&input, &frame->ch_layout) < 0) {
    return converter;
  }
  AVChannelLayout output{};
  // channels 0 keeps the input layout, as NativePlanes asks; a count asks for the default layout
  // of that many channels.
  if (channels > 0) {
    ffmpeg().av_channel_layout_default(&output, channels);
  } else if (ffmpeg().av_channel_layout_copy(&output, &input) < 0) {
    ffmpeg().av_channel_layout_uninit(&input);
    return converter;
  }
  SwrContext* made = nullptr;
  int result = ffmpeg().swr_alloc_set_opts2(&made, &output, format, rate, &input,
                                            static_cast<AVSampleFormat>(frame->format),
                                            frame->sample_rate, 0, nullptr);
  // Both local layouts are released on every path past the allocation, whether it worked or not.
  ffmpeg().av_channel_layout_uninit(&input);
  ffmpeg().av_channel_layout_uninit(&output);
  // Held before result is checked, so a context allocated by a call that then fails is still freed
  // by reset.
  converter.reset(made);
  if (result >= 0) result = ffmpeg().swr_init(made);
  if (result < 0) converter.reset();
  return converter;
}

}  // namespace

// frame_ may come back null from av_frame_alloc, and open checks it before use; ring_ holds
// kBufferedFrames frames of kOutputChannels interleaved floats.
AudioDecoder::AudioDecoder(Passkey, std::unique_ptr<MediaInput> input)
    : input_(std::move(input)),
      codec_(nullptr, &freeCodec),
      resampler_(nullptr, &freeResampler),
      frame_(ffmpeg().av_frame_alloc(), &freeFrame),
      ring_(kBufferedFrames * kOutputChannels) {}

// The worker uses the input, codec and ring, so it is stopped before the members are destroyed.
AudioDecoder::~AudioDecoder() {
  stopWorker();
}

AudioDecoder::Opened AudioDecoder::openFile(const std::filesystem::path& path,
                                            const std::optional<std::string>& typeHint) {
  return open(MediaInput::openFile(path, typeHint));
}

AudioDecoder::Opened AudioDecoder::openData(std::vector<std::uint8_t> bytes,
                                            const std::optional<std::string>& typeHint) {
  return open(MediaInput::openData(std::move(bytes), typeHint));
}

// A failure to open the input, allocate the frame or open the codec comes back as text; only a
// fully opened decoder is returned.
AudioDecoder::Opened AudioDecoder::open(MediaInput::Opened input) {
  if (auto* error = std::get_if<std::string>(&input)) return *error;
  auto decoder = std::make_unique<AudioDecoder>(
      Passkey{}, std::move(std::get<std::unique_ptr<MediaInput>>(input)));
  if (!decoder->frame_) return ffmpegError(AVERROR(ENOMEM));
  if (auto error = decoder->openCodec()) return *error;
  return decoder;
}

std::optional<std::string> AudioDecoder::openCodec() {
  const AVCodec* decoder = nullptr;
  // Picks FFmpeg's preferred audio stream and its decoder; a negative result is an error code,
  // e.g. for a file without audio, and becomes the message.
  streamIndex_ =
      ffmpeg().av_find_best_stream(input_->format(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (streamIndex_ < 0) return ffmpegError(streamIndex_);
  const AVStream* stream = input_->format()->streams[streamIndex_];
  codec_.reset(ffmpeg().avcodec_alloc_context3(decoder));
  if (!codec_) return ffmpegError(AVERROR(ENOMEM));
  int result = ffmpeg().avcodec_parameters_to_context(codec_.get(), stream->codecpar);
  if (result >= 0) {
    // Set before avcodec_open2 so decoded frame timestamps are in the stream's time base, which
    // samplePosition assumes.
    codec_->pkt_timebase = stream->time_base;
    result = ffmpeg().avcodec_open2(codec_.get(), decoder, nullptr);
  }
  if (result < 0) return ffmpegError(result);
  // 0 means the container does not say; the decoded frames are checked then.
  if (codec_->sample_rate != 0 && !isPlayableRate(codec_->sample_rate)) {
    return "The operation couldn\u2019t be completed. (Unsupported sample rate " +
           std::to_string(codec_->sample_rate) + " Hz)";
  }
  duration_ = input_->duration(streamIndex_);
  return std::nullopt;
}

void AudioDecoder::start() {
  // Runs decodeLoop until it reaches the end, fails or is asked to stop.
  worker_.start([this] { decodeLoop(); });
}

void AudioDecoder::stopWorker() {
  worker_.stop();
}

// The worker is stopped first so nothing touches the input, codec or ring while they are reset; a
// maximum timestamp of 0 seeks to the start. Dropping the resampler discards the samples it held
// back, and resamplerFormat_ -1 matches no frame, so the next frame builds a fresh one. The ring
// and end flags are cleared under the lock; playback resumes only after start.
void AudioDecoder::rewind() {
  stopWorker();
  ffmpeg().avformat_seek_file(input_->format(), streamIndex_, INT64_MIN, 0, 0, 0);
  ffmpeg().avcodec_flush_buffers(codec_.get());
  resampler_.reset();
  resamplerFormat_ = -1;
  std::lock_guard lock(worker_.mutex);
  ringStart_ = 0;
  ringCount_ = 0;
  worker_.ended = false;
  worker_.failed = false;
}

void AudioDecoder::decodeLoop() {
  // Each call handles one packet; false means the end, a failure or a stop.
  while (decodePacket()) {
  }
}

bool AudioDecoder::decodePacket() {
  // Failing to allocate a packet ends decoding as a failure.
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(ffmpeg().av_packet_alloc(), &freePacket);
  if (!packet) {
    finish(true);
    return false;
  }
  int result = ffmpeg().av_read_frame(input_->format(), packet.get());
  if (result == AVERROR_EOF) {
    // A null packet puts the decoder into draining, so its last frames and then the resampler's
    // delayed samples reach the ring; finish(false) runs only if both got through, since each
    // records its own failure and a stopped push returns false without finishing.
    ffmpeg().avcodec_send_packet(codec_.get(), nullptr);
    if (drainFrames() && flushResampler()) finish(false);
    return false;
  }
  if (result < 0) {
    finish(true);
    return false;
  }
  // Packets of other streams, such as video, are skipped without ending the loop.
  if (packet->stream_index != streamIndex_) return true;
  result = ffmpeg().avcodec_send_packet(codec_.get(), packet.get());
  // A damaged packet costs a few milliseconds of sound, not the rest of the file.
  if (result == AVERROR_INVALIDDATA) return true;
  // EAGAIN is not treated as an error; drainFrames empties the decoder's output next.
  if (result < 0 && result != AVERROR(EAGAIN)) {
    finish(true);
    return false;
  }
  return drainFrames();
}

bool AudioDecoder::drainFrames() {
  while (true) {
    const int result = ffmpeg().avcodec_receive_frame(codec_.get(), frame_.get());
    // EAGAIN means the decoder wants another packet and EOF that draining is done; both end this
    // loop normally.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      finish(true);
      return false;
    }
    const bool kept = convertFrame(frame_.get());
    // Unreferenced so frame_ can be filled by the next receive.
    ffmpeg().av_frame_unref(frame_.get());
    // convertFrame has already recorded a failure, or push saw a stop request.
    if (!kept) return false;
  }
}

bool AudioDecoder::configureResampler(const AVFrame* frame) {
  // Kept while format, rate and channel count stay the same; a change mid-stream builds a new
  // converter and frees the old one.
  if (resampler_ && frame->format == resamplerFormat_ && frame->sample_rate == resamplerRate_ &&
      frame->ch_layout.nb_channels == resamplerChannels_) {
    return true;
  }
  // Checked here for streams whose header gave rate 0: an absurd rate in the frames fails the
  // decode before any filter is built.
  if (!isPlayableRate(frame->sample_rate)) return false;
  // Packed floats (AV_SAMPLE_FMT_FLT) at the output rate and channel count: the interleaved layout
  // the ring stores.
  resampler_ = makeConverter(frame, AV_SAMPLE_FMT_FLT, kOutputSampleRate, kOutputChannels);
  if (!resampler_) return false;
  resamplerFormat_ = frame->format;
  resamplerRate_ = frame->sample_rate;
  resamplerChannels_ = frame->ch_layout.nb_channels;
  return true;
}

bool AudioDecoder::convertFrame(const AVFrame* frame) {
  if (!configureResampler(frame)) {
    finish(true);
    return false;
  }
  // extended_data holds one pointer per plane, or a single one for packed formats, which is what
  // swr_convert takes.
  return resample(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
}

bool AudioDecoder::flushResampler() {
  // The resampler holds back a few frames of filter delay; they are the end of the sound.
  if (!resampler_) return true;
  while (true) {
    // Samples the resampler holds with no new input; the loop ends when none are left or a flush
    // did not lower the count, so 12 held before and 12 after stops it instead of spinning.
    const int before = ffmpeg().swr_get_out_samples(resampler_.get(), 0);
    if (before <= 0) return true;
    if (!resample(nullptr, 0)) return false;
    if (ffmpeg().swr_get_out_samples(resampler_.get(), 0) >= before) return true;
  }
}

bool AudioDecoder::resample(const std::uint8_t** input, int inputFrames) {
  // An upper bound on output frames for this input, delayed samples included; 0 or less means
  // nothing to emit.
  const int capacity = ffmpeg().swr_get_out_samples(resampler_.get(), inputFrames);
  if (capacity <= 0) return true;
  // One interleaved plane of capacity frames; swr_convert writes through the single pointer and
  // returns how many frames it actually produced.
  converted_.resize(static_cast<std::size_t>(capacity) * kOutputChannels);
  auto* output = reinterpret_cast<std::uint8_t*>(converted_.data());
  const int frames = ffmpeg().swr_convert(resampler_.get(), &output, capacity, input, inputFrames);
  if (frames < 0) {
    finish(true);
    return false;
  }
  return push(converted_.data(), static_cast<std::size_t>(frames));
}

bool AudioDecoder::push(const float* samples, std::size_t frames) {
  const std::size_t total = frames * kOutputChannels;
  std::size_t offset = 0;
  std::unique_lock lock(worker_.mutex);
  while (offset < total) {
    // Waits for free space or a stop; a stop returns false without finishing, so the worker just
    // exits.
    worker_.changed.wait(lock, [&] { return worker_.stopRequested || ringCount_ < ring_.size(); });
    if (worker_.stopRequested) return false;
    // Writes as much as fits and loops: with a 10-float ring holding 8, pushing 6 writes 2 now and
    // 4 after the reader frees room.
    const std::size_t count = std::min(ring_.size() - ringCount_, total - offset);
    for (std::size_t i = 0; i < count; ++i) {
      // Writes after the last stored float, wrapping at the end of the ring.
      ring_[(ringStart_ + ringCount_ + i) % ring_.size()] = samples[offset + i];
    }
    ringCount_ += count;
    offset += count;
    // Wakes a reader waiting for data.
    worker_.changed.notify_all();
  }
  return true;
}

void AudioDecoder::finish(bool failed) {
  worker_.finish(failed);
}

std::size_t AudioDecoder::read(std::span<float> interleaved, Wait wait) {
  // Rounded down to whole frames: with 2 channels a 7-float span takes 6.
  const std::size_t wanted = interleaved.size() / kOutputChannels * kOutputChannels;
  std::size_t done = 0;
  std::unique_lock lock(worker_.mutex);
  while (done < wanted) {
    // Waiting ends at data, at the end of the sound or when the worker is not active; without
    // Wait::forData only what is already buffered is taken.
    if (wait == Wait::forData) {
      worker_.changed.wait(lock,
                           [&] { return ringCount_ > 0 || worker_.ended || !worker_.active; });
    }
    // An empty ring ends the read early with a partial count.
    if (ringCount_ == 0) break;
    const std::size_t count = std::min(ringCount_, wanted - done);
    for (std::size_t i = 0; i < count; ++i) {
      interleaved[done + i] = ring_[(ringStart_ + i) % ring_.size()];
    }
    ringStart_ = (ringStart_ + count) % ring_.size();
    ringCount_ -= count;
    done += count;
    // Wakes a push waiting for room.
    worker_.changed.notify_all();
  }
  // Counted in frames, not floats.
  return done / kOutputChannels;
}

namespace {

/// Float planes of `frame` at its own rate and channels: the decoder's own planes when it
/// hands out planar floats (AAC, MP3, Vorbis, Opus do), else converted by `converter`.
class NativePlanes {
 public:
  NativePlanes() : converter_(nullptr, &freeResampler) {}

  bool take(const AVFrame* frame, std::optional<std::int64_t> position,
            const AudioDecoder::TakeSamples& deliver) {
    const int channels = frame->ch_layout.nb_channels;
    // A frame without channels or samples delivers nothing but is not a failure.
    if (channels <= 0 || frame->nb_samples <= 0) return true;
    planes_.resize(static_cast<std::size_t>(channels));
    // Planar floats already: the planes point into the frame itself, so they are valid only during
    // deliver, before the caller unreferences the frame.
    if (frame->format == AV_SAMPLE_FMT_FLTP) {
      for (int c = 0; c < channels; ++c) {
        planes_[static_cast<std::size_t>(c)] =
            reinterpret_cast<const float*>(frame->extended_data[c]);
      }
      deliver(planes_, frame->nb_samples, frame->sample_rate, position);
      return true;
    }
    if (!configure(frame)) return false;
    const std::size_t count = static_cast<std::size_t>(frame->nb_samples);
    // Converted planes lie one after another in storage_: channel c starts at c * count, so with
    // 1024 samples channel 1 starts at index 1024.
    storage_.resize(count * static_cast<std::size_t>(channels));
    std::vector<std::uint8_t*> out(static_cast<std::size_t>(channels));
    for (int c = 0; c < channels; ++c) {
      out[static_cast<std::size_t>(c)] =
          reinterpret_cast<std::uint8_t*>(storage_.data() + static_cast<std::size_t>(c) * count);
      planes_[static_cast<std::size_t>(c)] = storage_.data() + static_cast<std::size_t>(c) * count;
    }
    const int converted = ffmpeg().swr_convert(
        converter_.get(), out.data(), frame->nb_samples,
        const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
    if (converted < 0) return false;
    // converted may be fewer than nb_samples; only those are delivered.
    deliver(planes_, converted, frame->sample_rate, position);
    return true;
  }

 private:
  // Reused while format, rate and channel count match, as in configureResampler.
  bool configure(const AVFrame* frame) {
    if (converter_ && frame->format == format_ && frame->sample_rate == rate_ &&
        frame->ch_layout.nb_channels == channels_) {
      return true;
    }
    // Same rate in and out: a format change only, nothing held back.
    converter_ = makeConverter(frame, AV_SAMPLE_FMT_FLTP, frame->sample_rate, 0);
    if (!converter_) return false;
    format_ = frame->format;
    rate_ = frame->sample_rate;
    channels_ = frame->ch_layout.nb_channels;
    return true;
  }

  Converter converter_;
  int format_ = -1;
  int rate_ = 0;
  int channels_ = 0;
  std::vector<float> storage_;
  std::vector<const float*> planes_;
};

}  // namespace

std::optional<std::int64_t> AudioDecoder::samplePosition(std::int64_t timestamp) const {
  const int rate = nativeSampleRate();
  const AVRational base = input_->format()->streams[streamIndex_]->time_base;
  if (timestamp == AV_NOPTS_VALUE || rate <= 0 || base.num <= 0 || base.den <= 0) {
    return std::nullopt;
  }
  // Exact for any time base: a packet's first sample must land on the same sample in
  // every decoder that reads it.
  std::int64_t scaled = 0;
  // num times rate is formed in 64 bits; an overflowing product gives no position rather than a
  // wrong one.
  if (__builtin_mul_overflow(timestamp, static_cast<std::int64_t>(base.num) * rate, &scaled)) {
    return std::nullopt;
  }
  const std::int64_t half = base.den / 2;
  // Rounds half away from zero: time base 1/90000, rate 44100 and pts 90000 give 3969000000, and
  // (3969000000 + 45000) / 90000 is 44100.
  return scaled >= 0 ? (scaled + half) / base.den : -((-scaled + half) / base.den);
}

int AudioDecoder::nativeSampleRate() const {
  // 0 when the stream states no rate, and samplePosition then gives nothing.
  return codec_->sample_rate;
}

bool AudioDecoder::seekBefore(double seconds) {
  const AVRational base = input_->format()->streams[streamIndex_]->time_base;
  if (base.num <= 0 || base.den <= 0 || seconds < 0) return false;
  // Seconds to stream units, truncated: 1.5 s in a 1/1000 base is 1500.
  const auto timestamp = static_cast<std::int64_t>(seconds * base.den / base.num);
  // The wanted timestamp is also the maximum, so the seek lands at or before it.
  if (ffmpeg().avformat_seek_file(input_->format(), streamIndex_, INT64_MIN, timestamp, timestamp,
                                  0) < 0) {
    return false;
  }
  // Flushing drops frames the decoder still held from before the seek.
  ffmpeg().avcodec_flush_buffers(codec_.get());
  return true;
}

// Uses the input, codec_ and frame_ that the worker path also uses, without taking worker_.mutex.
std::optional<int> AudioDecoder::decodeNative(const TakeSamples& take,
                                              const KeepReading& keepReading) {
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(ffmpeg().av_packet_alloc(), &freePacket);
  // Without a packet nothing is decoded, and the result is the same as a stream that gave no
  // sound.
  if (!packet) return std::nullopt;
  NativePlanes planes;
  int rate = 0;
  bool failed = false;
  // Takes every frame the decoder has ready; the first frame fixes the rate, and a decode error, a
  // bad rate or a later frame at another rate stops decoding.
  const auto receive = [&] {
    while (!failed) {
      const int result = ffmpeg().avcodec_receive_frame(codec_.get(), frame_.get());
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      // The same rates the player accepts: a header claiming absurd ones is no sound.
      if (result < 0 || !isPlayableRate(frame_->sample_rate) ||
          (rate != 0 && frame_->sample_rate != rate)) {
        failed = true;
      } else {
        rate = frame_->sample_rate;
        // A failed format conversion in NativePlanes also stops decoding.
        failed = !planes.take(frame_.get(), samplePosition(frame_->pts), take);
      }
      ffmpeg().av_frame_unref(frame_.get());
    }
  };
  // Sends the end marker and takes the decoder's last frames.
  const auto drain = [&] {
    ffmpeg().avcodec_send_packet(codec_.get(), nullptr);
    receive();
  };
  while (!failed) {
    const int result = ffmpeg().av_read_frame(input_->format(), packet.get());
    if (result < 0) {
      // The end, or a read error: what was decoded so far stands.
      drain();
      break;
    }
    if (packet->stream_index == streamIndex_) {
      // keepReading sees each packet's sample position before it is decoded; false stops reading,
      // but frames already sent are still drained and delivered.
      if (keepReading && !keepReading(samplePosition(packet->pts))) {
        ffmpeg().av_packet_unref(packet.get());
        drain();
        break;
      }
      const int sent = ffmpeg().avcodec_send_packet(codec_.get(), packet.get());
      // A damaged packet costs a few milliseconds of sound, not the rest of the file.
      if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) failed = true;
    }
    // Packets of every stream are unreferenced so the same packet can be refilled.
    ffmpeg().av_packet_unref(packet.get());
    receive();
  }
  // A failure after some frames still returns the rate, since the delivered samples stand; no
  // frame at all gives nullopt.
  if (rate == 0) return std::nullopt;
  return rate;
}

bool AudioDecoder::isDrained(Wait wait) {
  std::unique_lock lock(worker_.mutex);
  if (wait == Wait::forData) {
    // Waits as read does: for data, for the end, or until the worker is not active.
    worker_.changed.wait(lock, [&] { return ringCount_ > 0 || worker_.ended || !worker_.active; });
  }
  // Drained means the worker reached the end and the reader has taken every buffered float.
  return worker_.ended && ringCount_ == 0;
}

}  // namespace kit::media
