/*
 * Remuxes a video into a QuickTime movie on a worker thread, without decoding. `start` creates the
 * shared export and its thread. `run` opens the source through MediaInput and builds the output
 * through MovieWriter, with one stream each for the best picture and the best sound. It then
 * copies packets with rescaled timestamps until the input ends or `cancelled_` is set. The movie
 * goes to a hidden ".part" file beside the destination, which is removed on any failure and
 * renamed over the destination only after the trailer and the flush succeed.
 */
#include "kit/media/MediaExport.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <variant>

#include "kit/foundation/RunLoop.h"
#include "kit/media/FfmpegApi.h"
#include "kit/media/FfmpegLibrary.h"
#include "kit/media/MediaInput.h"

namespace kit::media {
namespace {

// Dereferenced unchecked: run calls this only after MediaInput::openFile succeeded, and
// MediaInput::open returns an error text whenever FfmpegLibrary::api() is null.
const FfmpegApi& ffmpeg() {
  return *FfmpegLibrary::api();
}

constexpr int kIoBufferSize = 64 * 1024;

// The movie being written: a plain file (never an FFmpeg URL) behind the muxer.
class MovieWriter {
 public:
  explicit MovieWriter(const std::filesystem::path& path)
      : file_(std::fopen(path.c_str(), "wb"), &std::fclose) {}
  // avformat_free_context leaves pb alone, so the I/O context and its buffer are freed by hand
  // first; file_ is then closed by its deleter unless close() already released it.
  ~MovieWriter() {
    if (format_) {
      if (format_->pb) {
        ffmpeg().av_freep(&format_->pb->buffer);
        ffmpeg().avio_context_free(&format_->pb);
      }
      ffmpeg().avformat_free_context(format_);
    }
  }
  MovieWriter(const MovieWriter&) = delete;
  MovieWriter& operator=(const MovieWriter&) = delete;

  /// The QuickTime muxer writing into the file; negative FFmpeg error on failure.
  int open() {
    if (!file_) return AVERROR(errno);
    // The mov muxer is chosen by name and given no file name, so FFmpeg never opens the
    // destination itself; every byte goes through the callbacks below.
    int result = ffmpeg().avformat_alloc_output_context2(&format_, nullptr, "mov", nullptr);
    if (result < 0) return result;
    auto* buffer = static_cast<std::uint8_t*>(ffmpeg().av_malloc(kIoBufferSize));
    if (!buffer) return AVERROR(ENOMEM);
    auto write = [](void* opaque, std::uint8_t* data, int size) -> int {
      auto* file = static_cast<std::FILE*>(opaque);
      return std::fwrite(data, 1, static_cast<std::size_t>(size), file) ==
                     static_cast<std::size_t>(size)
                 ? size
                 : AVERROR(EIO);
    };
    auto seek = [](void* opaque, std::int64_t offset, int whence) -> std::int64_t {
      auto* file = static_cast<std::FILE*>(opaque);
      // A request for the total size is refused with ENOSYS instead of being passed to fseeko as a
      // whence it does not know.
      if ((whence & ~AVSEEK_FORCE) == AVSEEK_SIZE) return AVERROR(ENOSYS);
      if (fseeko(file, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
      return ftello(file);
    };
    format_->pb =
        ffmpeg().avio_alloc_context(buffer, kIoBufferSize, 1, file_.get(), nullptr, write, seek);
    if (!format_->pb) {
      ffmpeg().av_free(buffer);
      return AVERROR(ENOMEM);
    }
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    return 0;
  }

  AVFormatContext* format() const { return format_; }

  /// Flushes everything to the disk; false when the data did not all arrive.
  bool close() {
    // avio_flush pushes the muxer's buffered bytes through the write callback, fflush then moves
    // them from stdio to the file, and ferror catches any earlier failed write.
    ffmpeg().avio_flush(format_->pb);
    if (std::fflush(file_.get()) != 0 || std::ferror(file_.get())) return false;
    // Released before fclose so the deleter does not close the FILE a second time; a failing
    // fclose still counts as failure.
    return std::fclose(file_.release()) == 0;
  }

 private:
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
  AVFormatContext* format_ = nullptr;
};

std::string cancelledText() {
  return "The operation couldn\u2019t be completed. (Cancelled)";
}

}  // namespace

MediaExport::MediaExport(Passkey, std::filesystem::path source, std::filesystem::path destination)
    : source_(std::move(source)), destination_(std::move(destination)) {}

// cancel first, so the worker stops before its next packet read, then join: the worker holds a raw
// pointer and must end before the fields are destroyed.
MediaExport::~MediaExport() {
  cancel();
  if (worker_.joinable()) worker_.join();
}

std::shared_ptr<MediaExport> MediaExport::start(std::filesystem::path source,
                                                std::filesystem::path destination,
                                                Progress progress, Completion completion) {
  auto exporting =
      std::make_shared<MediaExport>(Passkey{}, std::move(source), std::move(destination));
  // The worker touches only the export's own fields; the object outlives it (the
  // destructor joins). What it reports goes to the main loop by value.
  MediaExport* self = exporting.get();
  self->worker_ =
      std::thread([self, progress = std::move(progress), completion = std::move(completion)] {
        auto error = self->run(progress);
        RunLoop::main().async([completion, error] {
          if (completion) completion(error);
        });
      });
  return exporting;
}

std::optional<std::string> MediaExport::run(const Progress& progress) {
  auto opened = MediaInput::openFile(source_);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  AVFormatContext* input = std::get<std::unique_ptr<MediaInput>>(opened)->format();
  // Passing -1 uses only the container's own duration; when it has none this is 0, and progress
  // reports are switched off below.
  const double duration = std::get<std::unique_ptr<MediaInput>>(opened)->duration(-1);

  // A hidden sibling in the same directory keeps the final rename on one file system: /a/clip.mov
  // is written as /a/.clip.mov.part.
  const std::filesystem::path partial =
      destination_.parent_path() / ("." + destination_.filename().string() + ".part");
  auto failed = [&](const std::string& text) {
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return std::optional<std::string>(text);
  };
  MovieWriter writer(partial);
  if (int result = writer.open(); result < 0) return failed(MediaInput::errorText(result));
  AVFormatContext* output = writer.format();

  // The best picture and the best sound, each copied as it is.
  std::vector<int> outputIndex(input->nb_streams, -1);
  // outputIndex maps each input stream to its output stream, -1 for every stream not chosen; a
  // file without sound gives a video-only movie, and one with neither stream fails below.
  for (AVMediaType type : {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO}) {
    const int index = ffmpeg().av_find_best_stream(input, type, -1, -1, nullptr, 0);
    if (index < 0) continue;
    AVStream* stream = ffmpeg().avformat_new_stream(output, nullptr);
    if (!stream) return failed(MediaInput::errorText(AVERROR(ENOMEM)));
    if (int result =
            ffmpeg().avcodec_parameters_copy(stream->codecpar, input->streams[index]->codecpar);
        result < 0) {
      return failed(MediaInput::errorText(result));
    }
    stream->codecpar->codec_tag = 0;  // the container picks its own tag
    // This is only a request: avformat_write_header may pick another time base, which is why
    // packets are rescaled to the output stream's time base read after it.
    stream->time_base = input->streams[index]->time_base;
    outputIndex[index] = stream->index;
  }
  if (output->nb_streams == 0) return failed(MediaInput::errorText(AVERROR_STREAM_NOT_FOUND));
  if (int result = ffmpeg().avformat_write_header(output, nullptr); result < 0) {
    return failed(MediaInput::errorText(result));
  }

  AVPacket* packet = ffmpeg().av_packet_alloc();
  if (!packet) return failed(MediaInput::errorText(AVERROR(ENOMEM)));
  int reported = -1;  // percent
  int result = 0;
  while (!cancelled_ && (result = ffmpeg().av_read_frame(input, packet)) >= 0) {
    const int target = outputIndex[static_cast<std::size_t>(packet->stream_index)];
    if (target < 0) {
      ffmpeg().av_packet_unref(packet);
      continue;
    }
    const AVRational from = input->streams[packet->stream_index]->time_base;
    if (duration > 0 && packet->pts != AV_NOPTS_VALUE) {
      // The pts in seconds over the duration: pts 450 in time base 1/30 is 15 s, which in a 60 s
      // file gives 25.
      const int percent = static_cast<int>(100 * packet->pts * av_q2d(from) / duration);
      // Only rising values up to 100 are posted, so timestamps that go backwards or run past the
      // stated duration send nothing.
      if (percent > reported && percent <= 100 && progress) {
        reported = percent;
        RunLoop::main().async([progress, percent] { progress(percent / 100.0); });
      }
    }
    ffmpeg().av_packet_rescale_ts(packet, from, output->streams[target]->time_base);
    packet->stream_index = target;
    packet->pos = -1;
    result = ffmpeg().av_interleaved_write_frame(output, packet);  // takes the packet's data
    if (result < 0) break;
  }
  ffmpeg().av_packet_free(&packet);
  if (cancelled_) return failed(cancelledText());
  // AVERROR_EOF from av_read_frame is the normal end; any other negative result, from reading or
  // from writing, fails the export.
  if (result < 0 && result != AVERROR_EOF) return failed(MediaInput::errorText(result));
  if (int trailer = ffmpeg().av_write_trailer(output); trailer < 0) {
    return failed(MediaInput::errorText(trailer));
  }
  if (!writer.close()) return failed(MediaInput::errorText(AVERROR(EIO)));
  std::error_code error;
  std::filesystem::rename(partial, destination_, error);
  // rename replaces an existing destination in one step, so the destination holds either the old
  // file or the whole new one.
  if (error) return failed(MediaInput::errorText(AVERROR(error.value())));
  if (progress) RunLoop::main().async([progress] { progress(1.0); });
  return std::nullopt;
}

}  // namespace kit::media
