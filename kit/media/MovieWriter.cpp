#include "kit/media/MovieWriter.h"

#include <cairo.h>
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <system_error>

#include "kit/media/CameraFrameConverter.h"
#include "kit/media/FfmpegEncoderApi.h"

namespace kit::media {

namespace {

constexpr AVRational kTimeBase{1, 1000};  // milliseconds
constexpr int kFrameRate = 30;
constexpr std::int64_t kMpeg4BitRate = 2'000'000;

/// Flushes a closed file's data to the disk, so the rename that follows never names a
/// file whose contents a power cut could lose.
bool syncFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

struct MovieWriter::Context {
  const FfmpegEncoderApi* ff = nullptr;
  std::filesystem::path finalPath;
  std::filesystem::path partialPath;
  PixelSize size;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  AVFrame* picture = nullptr;
  AVPacket* packet = nullptr;
  std::int64_t lastPts = -1;
  bool finished = false;

  ~Context() {
    if (ff) {
      ff->av_packet_free(&packet);
      ff->av_frame_free(&picture);
      ff->avcodec_free_context(&codec);
      if (format) {
        if (format->pb) ff->avio_closep(&format->pb);
        ff->avformat_free_context(format);
      }
    }
    std::error_code ignored;
    if (!finished && !partialPath.empty()) std::filesystem::remove(partialPath, ignored);
  }

  std::string error(const std::string& what, int code) const {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff->av_strerror(code, text, sizeof text);
    return what + ": " + text;
  }

  const AVCodec* findEncoder() const {
    if (const AVCodec* h264 = ff->avcodec_find_encoder_by_name("libx264")) return h264;
    return ff->avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  }

  std::optional<std::string> openEncoder() {
    const AVCodec* encoder = findEncoder();
    if (!encoder) return std::string("no video encoder");
    codec = ff->avcodec_alloc_context3(encoder);
    packet = ff->av_packet_alloc();
    picture = ff->av_frame_alloc();
    if (!codec || !packet || !picture) return std::string("out of memory");
    codec->width = size.width;
    codec->height = size.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = kTimeBase;
    codec->framerate = {kFrameRate, 1};
    codec->gop_size = kFrameRate;
    if (encoder->id == AV_CODEC_ID_H264) {
      ff->av_opt_set(codec->priv_data, "preset", "ultrafast", 0);
    } else {
      codec->bit_rate = kMpeg4BitRate;
    }
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int result = ff->avcodec_open2(codec, encoder, nullptr); result < 0) {
      return error("opening the encoder", result);
    }
    picture->format = codec->pix_fmt;
    picture->width = size.width;
    picture->height = size.height;
    if (int result = ff->av_frame_get_buffer(picture, 0); result < 0)
      return error("a picture", result);
    return std::nullopt;
  }

  std::optional<std::string> open() {
    if (int result =
            ff->avformat_alloc_output_context2(&format, nullptr, "mp4", partialPath.c_str());
        result < 0) {
      return error("the MP4 muxer", result);
    }
    if (auto failure = openEncoder()) return failure;
    stream = ff->avformat_new_stream(format, nullptr);
    if (!stream) return std::string("out of memory");
    stream->time_base = kTimeBase;
    if (int result = ff->avcodec_parameters_from_context(stream->codecpar, codec); result < 0) {
      return error("stream parameters", result);
    }
    if (int result = ff->avio_open(&format->pb, partialPath.c_str(), AVIO_FLAG_WRITE); result < 0) {
      return error(partialPath.string(), result);
    }
    if (int result = ff->avformat_write_header(format, nullptr); result < 0) {
      return error("the MP4 header", result);
    }
    return std::nullopt;
  }

  /// Fills `picture` (YUV 4:2:0, BT.601) from an ARGB image of the same size.
  void fillPicture(const Image& image) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const std::uint8_t* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
      std::uint8_t* luma = picture->data[0] + y * picture->linesize[0];
      for (int x = 0; x < size.width; ++x) {
        const int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
        luma[x] = static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        if (y % 2 == 0 && x % 2 == 0) {
          picture->data[1][y / 2 * picture->linesize[1] + x / 2] =
              static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
          picture->data[2][y / 2 * picture->linesize[2] + x / 2] =
              static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
      }
    }
  }
};

MovieWriter::Created MovieWriter::create(const std::filesystem::path& file, PixelSize size) {
  auto context = std::make_unique<Context>();
  std::string loadError;
  context->ff = ffmpegEncoderApi(&loadError);
  if (!context->ff) return "FFmpeg is not available: " + loadError;
  context->size = {size.width & ~1, size.height & ~1};
  if (context->size.isEmpty()) return std::string("the pictures are empty");
  context->finalPath = file;
  context->partialPath = file.parent_path() / ("." + file.filename().string() + ".partial");
  if (auto failure = context->open()) return *failure;
  return std::unique_ptr<MovieWriter>(new MovieWriter(std::move(context)));
}

MovieWriter::MovieWriter(std::unique_ptr<Context> context) : context_(std::move(context)) {}

MovieWriter::~MovieWriter() = default;

std::optional<std::string> MovieWriter::write(const CameraFrame& frame, double seconds) {
  Context& c = *context_;
  const auto pts = static_cast<std::int64_t>(std::llround(seconds * 1000));
  if (pts <= c.lastPts) return std::nullopt;
  std::optional<Image> image = convertCameraFrame(frame, c.size, 1);
  if (!image) return std::string("a malformed picture");
  if (int result = c.ff->av_frame_make_writable(c.picture); result < 0) {
    return c.error("a picture", result);
  }
  c.fillPicture(*image);
  c.picture->pts = pts;
  c.lastPts = pts;
  if (int result = c.ff->avcodec_send_frame(c.codec, c.picture); result < 0) {
    return c.error("encoding", result);
  }
  ++frames_;
  return drain(false);
}

std::optional<std::string> MovieWriter::drain(bool flushing) {
  Context& c = *context_;
  for (;;) {
    int result = c.ff->avcodec_receive_packet(c.codec, c.packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return std::nullopt;
    if (result < 0) return c.error(flushing ? "finishing the encoding" : "encoding", result);
    c.ff->av_packet_rescale_ts(c.packet, c.codec->time_base, c.stream->time_base);
    c.packet->stream_index = c.stream->index;
    result = c.ff->av_interleaved_write_frame(c.format, c.packet);
    if (result < 0) return c.error("writing", result);
  }
}

std::optional<std::string> MovieWriter::finish() {
  Context& c = *context_;
  if (frames_ == 0) return std::string("no pictures were recorded");
  if (int result = c.ff->avcodec_send_frame(c.codec, nullptr); result < 0) {
    return c.error("finishing the encoding", result);
  }
  if (auto failure = drain(true)) return failure;
  if (int result = c.ff->av_write_trailer(c.format); result < 0)
    return c.error("the MP4 index", result);
  if (int result = c.ff->avio_closep(&c.format->pb); result < 0) return c.error("closing", result);
  if (!syncFile(c.partialPath)) return c.partialPath.string() + ": cannot flush it to the disk";
  std::error_code renameError;
  std::filesystem::rename(c.partialPath, c.finalPath, renameError);
  if (renameError) return c.finalPath.string() + ": " + renameError.message();
  c.finished = true;
  return std::nullopt;
}

}  // namespace kit::media
