#include "kit/media/AudioDecoder.h"

#include <sys/stat.h>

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
constexpr int kIoBufferSize = 64 * 1024;
// Input rates the resampler is asked to convert. Real sounds stay well inside; a header
// claiming a billion samples a second made the resampler build a filter for a minute and
// hundreds of megabytes, and one a second would make a few bytes into minutes of sound.
constexpr int kMinInputRate = 1000;
constexpr int kMaxInputRate = 768000;

bool isPlayableRate(int rate) {
  return rate >= kMinInputRate && rate <= kMaxInputRate;
}

std::string quotedName(const std::filesystem::path& path) {
  return "\u201c" + path.filename().string() + "\u201d";
}

std::string fileError(const std::filesystem::path& path, int error) {
  const std::string prefix = "The file " + quotedName(path) + " couldn\u2019t be opened";
  if (error == ENOENT || error == ENOTDIR) return prefix + " because there is no such file.";
  if (error == EACCES || error == EPERM) {
    return prefix + " because you don\u2019t have permission to view it.";
  }
  return prefix + ".";
}

std::string ffmpegError(int code) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  ffmpeg().av_strerror(code, text.data(), text.size());
  return "The operation couldn\u2019t be completed. (" + std::string(text.data()) + ")";
}

// The demuxer for a file-type hint; nothing when the hint is absent or unknown.
const AVInputFormat* formatForHint(const std::optional<std::string>& hint) {
  if (!hint || hint->empty()) return nullptr;
  std::string type = *hint;
  std::transform(type.begin(), type.end(), type.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static constexpr std::array<std::pair<std::string_view, const char*>, 16> kDemuxers{{
      {"m4a", "mp4"},
      {"m4r", "mp4"},
      {"mp4", "mp4"},
      {"mov", "mov"},
      {"aac", "aac"},
      {"mp3", "mp3"},
      {"wav", "wav"},
      {"wave", "wav"},
      {"ogg", "ogg"},
      {"oga", "ogg"},
      {"opus", "ogg"},
      {"flac", "flac"},
      {"caf", "caf"},
      {"aif", "aiff"},
      {"aiff", "aiff"},
      {"com.apple.m4a-audio", "mp4"},
  }};
  for (const auto& [name, demuxer] : kDemuxers) {
    if (name == type) return ffmpeg().av_find_input_format(demuxer);
  }
  return nullptr;
}

// Container formats may ask to open further files or URLs (playlists, references). A
// sound is exactly the bytes it was given, so every such request is refused.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

void freeIo(AVIOContext* io) {
  if (!io) return;
  ffmpeg().av_freep(&io->buffer);
  ffmpeg().avio_context_free(&io);
}
void closeFormat(AVFormatContext* format) {
  ffmpeg().avformat_close_input(&format);
}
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

}  // namespace

// The bytes behind the demuxer: an open file (read as it plays) or a block of memory.
class AudioDecoder::Source {
 public:
  using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

  explicit Source(File file) : file_(std::move(file)) {}
  explicit Source(std::vector<std::uint8_t> bytes)
      : file_(nullptr, &std::fclose), bytes_(std::move(bytes)) {}

  /// Reads up to `size` bytes; AVERROR_EOF at the end.
  int read(std::uint8_t* buffer, int size) {
    std::size_t count = 0;
    if (file_) {
      count = std::fread(buffer, 1, static_cast<std::size_t>(size), file_.get());
      if (count == 0 && std::ferror(file_.get())) return AVERROR(EIO);
    } else {
      count = std::min(static_cast<std::size_t>(size), bytes_.size() - position_);
      // An empty vector's data() may be null, which memcpy must never be given.
      if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
      position_ += count;
    }
    return count == 0 ? AVERROR_EOF : static_cast<int>(count);
  }

  /// Seeks like lseek; AVSEEK_SIZE asks for the total size.
  /// Whether a RIFF file (WAV, AVI) holds an INFO list that claims more bytes than the
  /// file has. FFmpeg sizes its tag buffers from that claim alone: an 800-byte file made
  /// it allocate and clear gigabytes, for most of a minute. Leaves the position at 0.
  bool hasOverlongInfoList() {
    const std::int64_t total = size();
    std::uint8_t header[12];
    bool overlong = false;
    if (total > 0 && readAt(0, header, 12) && std::memcmp(header, "RIFF", 4) == 0) {
      std::int64_t at = 12;
      for (int chunk = 0; chunk < 256 && at + 12 <= total; ++chunk) {
        std::uint8_t head[12];  // id, size, and a list's type
        if (!readAt(at, head, 12)) break;
        const std::int64_t chunkSize =
            head[4] | head[5] << 8 | head[6] << 16 | static_cast<std::int64_t>(head[7]) << 24;
        const bool list = std::memcmp(head, "LIST", 4) == 0;
        if (list && std::memcmp(head + 8, "INFO", 4) == 0 && at + 8 + chunkSize > total) {
          overlong = true;
          break;
        }
        // The media itself follows; it may well be cut short, which FFmpeg handles.
        if (std::memcmp(head, "data", 4) == 0 || (list && std::memcmp(head + 8, "movi", 4) == 0))
          break;
        at += 8 + chunkSize + (chunkSize & 1);
      }
    }
    seek(0, SEEK_SET);
    return overlong;
  }

  std::int64_t seek(std::int64_t offset, int whence) {
    whence &= ~AVSEEK_FORCE;
    const std::int64_t size = this->size();
    if (whence == AVSEEK_SIZE) return size < 0 ? AVERROR(ENOSYS) : size;
    if (file_) {
      if (fseeko(file_.get(), offset, whence) != 0) return AVERROR(errno);
      return ftello(file_.get());
    }
    std::int64_t target = offset;
    if (whence == SEEK_CUR) target += static_cast<std::int64_t>(position_);
    if (whence == SEEK_END) target += size;
    if (target < 0 || target > size) return AVERROR(EINVAL);
    position_ = static_cast<std::size_t>(target);
    return target;
  }

 private:
  bool readAt(std::int64_t offset, std::uint8_t* buffer, int count) {
    if (seek(offset, SEEK_SET) != offset) return false;
    for (int done = 0; done < count;) {
      const int got = read(buffer + done, count - done);
      if (got <= 0) return false;
      done += got;
    }
    return true;
  }

  std::int64_t size() const {
    if (!file_) return static_cast<std::int64_t>(bytes_.size());
    struct stat info {};
    if (fstat(fileno(file_.get()), &info) != 0) return -1;
    return info.st_size;
  }

  File file_;
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

AudioDecoder::AudioDecoder(Passkey, std::unique_ptr<Source> source)
    : source_(std::move(source)),
      io_(nullptr, &freeIo),
      format_(nullptr, &closeFormat),
      codec_(nullptr, &freeCodec),
      resampler_(nullptr, &freeResampler),
      frame_(ffmpeg().av_frame_alloc(), &freeFrame),
      ring_(kBufferedFrames * kOutputChannels) {}

AudioDecoder::~AudioDecoder() {
  stopWorker();
  // The demuxer goes before the I/O context it reads from.
  format_.reset();
}

AudioDecoder::Opened AudioDecoder::openFile(const std::filesystem::path& path,
                                            const std::optional<std::string>& typeHint) {
  // Opened here as a plain file: FFmpeg would read a name such as "concat:..." as a URL.
  Source::File file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return fileError(path, errno);
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode)) {
    return fileError(path, EISDIR);
  }
  return open(std::make_unique<Source>(std::move(file)), typeHint);
}

AudioDecoder::Opened AudioDecoder::openData(std::vector<std::uint8_t> bytes,
                                            const std::optional<std::string>& typeHint) {
  return open(std::make_unique<Source>(std::move(bytes)), typeHint);
}

AudioDecoder::Opened AudioDecoder::open(std::unique_ptr<Source> source,
                                        const std::optional<std::string>& typeHint) {
  if (!FfmpegLibrary::api()) {
    return "The operation couldn\u2019t be completed. (" + FfmpegLibrary::loadError() + ")";
  }
  if (source->hasOverlongInfoList()) return ffmpegError(AVERROR_INVALIDDATA);
  auto decoder = std::make_unique<AudioDecoder>(Passkey{}, std::move(source));
  if (!decoder->frame_) return ffmpegError(AVERROR(ENOMEM));
  if (auto error = decoder->openContainer(typeHint)) return *error;
  if (auto error = decoder->openCodec()) return *error;
  return decoder;
}

std::optional<std::string> AudioDecoder::openContainer(const std::optional<std::string>& typeHint) {
  auto attempt = [this](const AVInputFormat* demuxer) -> int {
    format_.reset();
    io_.reset();
    source_->seek(0, SEEK_SET);
    auto* buffer = static_cast<std::uint8_t*>(ffmpeg().av_malloc(kIoBufferSize));
    if (!buffer) return AVERROR(ENOMEM);
    auto readPacket = [](void* opaque, std::uint8_t* data, int size) {
      return static_cast<Source*>(opaque)->read(data, size);
    };
    auto seekPacket = [](void* opaque, std::int64_t offset, int whence) {
      return static_cast<Source*>(opaque)->seek(offset, whence);
    };
    io_.reset(ffmpeg().avio_alloc_context(buffer, kIoBufferSize, 0, source_.get(), readPacket,
                                          nullptr, seekPacket));
    if (!io_) {
      ffmpeg().av_free(buffer);
      return AVERROR(ENOMEM);
    }
    AVFormatContext* format = ffmpeg().avformat_alloc_context();
    if (!format) return AVERROR(ENOMEM);
    format->pb = io_.get();
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = &refuseNestedOpen;
    // On failure FFmpeg frees the context and clears the pointer.
    const int result = ffmpeg().avformat_open_input(&format, nullptr, demuxer, nullptr);
    if (result < 0) return result;
    format_.reset(format);
    return ffmpeg().avformat_find_stream_info(format, nullptr);
  };
  const AVInputFormat* hinted = formatForHint(typeHint);
  int result = attempt(hinted);
  // A hint is only a hint: an imported "song.m4a" may well be an MP3.
  if (result < 0 && hinted) result = attempt(nullptr);
  if (result < 0) return ffmpegError(result);
  return std::nullopt;
}

std::optional<std::string> AudioDecoder::openCodec() {
  const AVCodec* decoder = nullptr;
  streamIndex_ =
      ffmpeg().av_find_best_stream(format_.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  if (streamIndex_ < 0) return ffmpegError(streamIndex_);
  const AVStream* stream = format_->streams[streamIndex_];
  codec_.reset(ffmpeg().avcodec_alloc_context3(decoder));
  if (!codec_) return ffmpegError(AVERROR(ENOMEM));
  int result = ffmpeg().avcodec_parameters_to_context(codec_.get(), stream->codecpar);
  if (result >= 0) {
    codec_->pkt_timebase = stream->time_base;
    result = ffmpeg().avcodec_open2(codec_.get(), decoder, nullptr);
  }
  if (result < 0) return ffmpegError(result);
  // 0 means the container does not say; the decoded frames are checked then.
  if (codec_->sample_rate != 0 && !isPlayableRate(codec_->sample_rate)) {
    return "The operation couldn\u2019t be completed. (Unsupported sample rate " +
           std::to_string(codec_->sample_rate) + " Hz)";
  }
  if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
    duration_ = static_cast<double>(format_->duration) / AV_TIME_BASE;
  } else if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
    duration_ = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
  }
  return std::nullopt;
}

void AudioDecoder::start() {
  std::lock_guard lock(mutex_);
  if (worker_.joinable() || ended_) return;
  workerActive_ = true;
  worker_ = std::thread([this] { decodeLoop(); });
}

void AudioDecoder::stopWorker() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(mutex_);
  stopRequested_ = false;
}

void AudioDecoder::rewind() {
  stopWorker();
  ffmpeg().avformat_seek_file(format_.get(), streamIndex_, INT64_MIN, 0, 0, 0);
  ffmpeg().avcodec_flush_buffers(codec_.get());
  resampler_.reset();
  resamplerFormat_ = -1;
  std::lock_guard lock(mutex_);
  ringStart_ = 0;
  ringCount_ = 0;
  ended_ = false;
  failed_ = false;
}

void AudioDecoder::decodeLoop() {
  while (decodePacket()) {
  }
  std::lock_guard lock(mutex_);
  workerActive_ = false;
  changed_.notify_all();
}

bool AudioDecoder::decodePacket() {
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(ffmpeg().av_packet_alloc(), &freePacket);
  if (!packet) {
    finish(true);
    return false;
  }
  int result = ffmpeg().av_read_frame(format_.get(), packet.get());
  if (result == AVERROR_EOF) {
    ffmpeg().avcodec_send_packet(codec_.get(), nullptr);
    if (drainFrames() && flushResampler()) finish(false);
    return false;
  }
  if (result < 0) {
    finish(true);
    return false;
  }
  if (packet->stream_index != streamIndex_) return true;
  result = ffmpeg().avcodec_send_packet(codec_.get(), packet.get());
  // A damaged packet costs a few milliseconds of sound, not the rest of the file.
  if (result == AVERROR_INVALIDDATA) return true;
  if (result < 0 && result != AVERROR(EAGAIN)) {
    finish(true);
    return false;
  }
  return drainFrames();
}

bool AudioDecoder::drainFrames() {
  while (true) {
    const int result = ffmpeg().avcodec_receive_frame(codec_.get(), frame_.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      finish(true);
      return false;
    }
    const bool kept = convertFrame(frame_.get());
    ffmpeg().av_frame_unref(frame_.get());
    if (!kept) return false;
  }
}

bool AudioDecoder::configureResampler(const AVFrame* frame) {
  if (resampler_ && frame->format == resamplerFormat_ && frame->sample_rate == resamplerRate_ &&
      frame->ch_layout.nb_channels == resamplerChannels_) {
    return true;
  }
  if (!isPlayableRate(frame->sample_rate)) return false;
  AVChannelLayout input{};
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    ffmpeg().av_channel_layout_default(&input, frame->ch_layout.nb_channels);
  } else if (ffmpeg().av_channel_layout_copy(&input, &frame->ch_layout) < 0) {
    return false;
  }
  AVChannelLayout output{};
  ffmpeg().av_channel_layout_default(&output, kOutputChannels);
  SwrContext* resampler = nullptr;
  int result = ffmpeg().swr_alloc_set_opts2(
      &resampler, &output, AV_SAMPLE_FMT_FLT, kOutputSampleRate, &input,
      static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
  ffmpeg().av_channel_layout_uninit(&input);
  resampler_.reset(resampler);
  if (result >= 0) result = ffmpeg().swr_init(resampler);
  if (result < 0) {
    resampler_.reset();
    return false;
  }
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
  return resample(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples);
}

bool AudioDecoder::flushResampler() {
  // The resampler holds back a few frames of filter delay; they are the end of the sound.
  if (!resampler_) return true;
  while (true) {
    const int before = ffmpeg().swr_get_out_samples(resampler_.get(), 0);
    if (before <= 0) return true;
    if (!resample(nullptr, 0)) return false;
    if (ffmpeg().swr_get_out_samples(resampler_.get(), 0) >= before) return true;
  }
}

bool AudioDecoder::resample(const std::uint8_t** input, int inputFrames) {
  const int capacity = ffmpeg().swr_get_out_samples(resampler_.get(), inputFrames);
  if (capacity <= 0) return true;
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
  std::unique_lock lock(mutex_);
  while (offset < total) {
    changed_.wait(lock, [&] { return stopRequested_ || ringCount_ < ring_.size(); });
    if (stopRequested_) return false;
    const std::size_t count = std::min(ring_.size() - ringCount_, total - offset);
    for (std::size_t i = 0; i < count; ++i) {
      ring_[(ringStart_ + ringCount_ + i) % ring_.size()] = samples[offset + i];
    }
    ringCount_ += count;
    offset += count;
    changed_.notify_all();
  }
  return true;
}

void AudioDecoder::finish(bool failed) {
  std::lock_guard lock(mutex_);
  ended_ = true;
  failed_ = failed;
  changed_.notify_all();
}

std::size_t AudioDecoder::read(std::span<float> interleaved, Wait wait) {
  const std::size_t wanted = interleaved.size() / kOutputChannels * kOutputChannels;
  std::size_t done = 0;
  std::unique_lock lock(mutex_);
  while (done < wanted) {
    if (wait == Wait::forData) {
      changed_.wait(lock, [&] { return ringCount_ > 0 || ended_ || !workerActive_; });
    }
    if (ringCount_ == 0) break;
    const std::size_t count = std::min(ringCount_, wanted - done);
    for (std::size_t i = 0; i < count; ++i) {
      interleaved[done + i] = ring_[(ringStart_ + i) % ring_.size()];
    }
    ringStart_ = (ringStart_ + count) % ring_.size();
    ringCount_ -= count;
    done += count;
    changed_.notify_all();
  }
  return done / kOutputChannels;
}

bool AudioDecoder::isDrained(Wait wait) {
  std::unique_lock lock(mutex_);
  if (wait == Wait::forData) {
    changed_.wait(lock, [&] { return ringCount_ > 0 || ended_ || !workerActive_; });
  }
  return ended_ && ringCount_ == 0;
}

}  // namespace kit::media
