#include "kit/media/MediaInput.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "kit/media/FfmpegApi.h"
#include "kit/media/FfmpegLibrary.h"

namespace kit::media {
namespace {

// Only reached with an input in hand, and inputs are only made once FFmpeg is loaded.
const FfmpegApi& ffmpeg() {
  return *FfmpegLibrary::api();
}

constexpr int kIoBufferSize = 64 * 1024;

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
// media input is exactly the bytes it was given, so every such request is refused.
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

}  // namespace

// The bytes behind the demuxer: an open file (read as it plays) or a block of memory.
class MediaInput::Source {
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

  /// Seeks like lseek; AVSEEK_SIZE asks for the total size.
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

MediaInput::MediaInput(Passkey, std::unique_ptr<Source> source)
    : source_(std::move(source)), io_(nullptr, &freeIo), format_(nullptr, &closeFormat) {}

MediaInput::~MediaInput() {
  // The demuxer goes before the I/O context it reads from.
  format_.reset();
}

std::string MediaInput::errorText(int code) {
  return ffmpegError(code);
}

std::string MediaInput::loadErrorText() {
  return "The operation couldn\u2019t be completed. (" + FfmpegLibrary::loadError() + ")";
}

MediaInput::Opened MediaInput::openFile(const std::filesystem::path& path,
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

MediaInput::Opened MediaInput::openData(std::vector<std::uint8_t> bytes,
                                        const std::optional<std::string>& typeHint) {
  return open(std::make_unique<Source>(std::move(bytes)), typeHint);
}

MediaInput::Opened MediaInput::open(std::unique_ptr<Source> source,
                                    const std::optional<std::string>& typeHint) {
  if (!FfmpegLibrary::api()) return loadErrorText();
  if (source->hasOverlongInfoList()) return ffmpegError(AVERROR_INVALIDDATA);
  auto input = std::make_unique<MediaInput>(Passkey{}, std::move(source));
  const AVInputFormat* hinted = formatForHint(typeHint);
  int result = input->openContainer(hinted);
  // A hint is only a hint: an imported "song.m4a" may well be an MP3.
  if (result < 0 && hinted) result = input->openContainer(nullptr);
  if (result < 0) return ffmpegError(result);
  return input;
}

// Reads the container header through the source, with `demuxer` or by probing.
int MediaInput::openContainer(const AVInputFormat* demuxer) {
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
}

double MediaInput::duration(int stream) const {
  if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0) {
    return static_cast<double>(format_->duration) / AV_TIME_BASE;
  }
  if (stream < 0 || stream >= static_cast<int>(format_->nb_streams)) return 0;
  const AVStream* info = format_->streams[stream];
  if (info->duration != AV_NOPTS_VALUE && info->duration > 0) {
    return static_cast<double>(info->duration) * av_q2d(info->time_base);
  }
  return 0;
}

}  // namespace kit::media
