/*
 * Writes camera frames to an MP4 through Context, an EncodedFile that also holds the picture size
 * and the last timestamp. create() prepares a hidden ".partial" file beside the target, makes the
 * size even, then opens the muxer, the encoder and the stream in that order. write() converts each
 * frame to an image at that size, fills the YUV 4:2:0 frame by hand, sends it to the encoder and
 * drains packets. finish() refuses an empty movie and hands the rest to EncodedFile.
 */
#include "kit/media/MovieWriter.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>

#include "kit/media/CameraFrameConverter.h"
#include "kit/media/EncodedFile.h"

namespace kit::media {

namespace {

// Timestamps are whole milliseconds, so a picture at 1.5 s gets pts 1500.
constexpr AVRational kTimeBase{1, 1000};  // milliseconds
constexpr int kFrameRate = 30;
constexpr std::int64_t kMpeg4BitRate = 2'000'000;

}  // namespace

struct MovieWriter::Context : EncodedFile {
  PixelSize size;
  // Starts at -1 so that a first picture at pts 0 is still accepted.
  std::int64_t lastPts = -1;

  // libx264 is looked up by name first, then FFmpeg's MPEG-4 encoder; null when neither is there.
  const AVCodec* findEncoder() const {
    if (const AVCodec* h264 = ff->avcodec_find_encoder_by_name("libx264")) return h264;
    return ff->avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  }

  std::optional<std::string> openEncoder() {
    const AVCodec* encoder = findEncoder();
    if (!encoder) return std::string("no video encoder");
    codec = ff->avcodec_alloc_context3(encoder);
    packet = ff->av_packet_alloc();
    frame = ff->av_frame_alloc();
    if (!codec || !packet || !frame) return std::string("out of memory");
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
    // When the container wants codec headers once in its own header, the encoder is told to put
    // them in extradata rather than in the stream.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int result = ff->avcodec_open2(codec, encoder, nullptr); result < 0) {
      return error("opening the encoder", result);
    }
    frame->format = codec->pix_fmt;
    frame->width = size.width;
    frame->height = size.height;
    if (int result = ff->av_frame_get_buffer(frame, 0); result < 0)
      return error("a picture", result);
    return std::nullopt;
  }

  // The muxer must be open before the encoder, which reads format->oformat->flags.
  std::optional<std::string> open() {
    if (auto failure = openMuxer("mp4", "the MP4 muxer")) return failure;
    if (auto failure = openEncoder()) return failure;
    return openStream(kTimeBase, "the MP4 header");
  }

  /// Fills `frame` (YUV 4:2:0, BT.601) from an ARGB image of the same size.
  void fillPicture(const Image& image) {
    cairo_surface_t* surface = image.surface();
    cairo_surface_flush(surface);
    const std::uint8_t* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < size.height; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + y * stride);
      std::uint8_t* luma = frame->data[0] + y * frame->linesize[0];
      for (int x = 0; x < size.width; ++x) {
        // A Cairo ARGB32 pixel read as a native 32-bit word. White (255, 255, 255) gives luma
        // (56100 + 128) >> 8 + 16 = 235, and both chroma values come out as 128.
        const int r = (row[x] >> 16) & 0xFF, g = (row[x] >> 8) & 0xFF, b = row[x] & 0xFF;
        luma[x] = static_cast<std::uint8_t>(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
        // Chroma takes the top-left pixel of each 2 x 2 block instead of averaging the block. Even
        // sides guarantee every block is whole.
        if (y % 2 == 0 && x % 2 == 0) {
          frame->data[1][y / 2 * frame->linesize[1] + x / 2] =
              static_cast<std::uint8_t>(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
          frame->data[2][y / 2 * frame->linesize[2] + x / 2] =
              static_cast<std::uint8_t>(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
      }
    }
  }
};

MovieWriter::Created MovieWriter::create(const std::filesystem::path& file, PixelSize size) {
  auto context = std::make_unique<Context>();
  if (auto failure = context->prepare(
          file, file.parent_path() / ("." + file.filename().string() + ".partial"))) {
    return *failure;
  }
  // Clearing the low bit drops an odd last row or column, so 641 x 481 becomes 640 x 480. A 1 x 1
  // picture becomes empty and is refused.
  context->size = {size.width & ~1, size.height & ~1};
  if (context->size.isEmpty()) return std::string("the pictures are empty");
  if (auto failure = context->open()) return *failure;
  return std::unique_ptr<MovieWriter>(new MovieWriter(std::move(context)));
}

MovieWriter::MovieWriter(std::unique_ptr<Context> context) : context_(std::move(context)) {}

MovieWriter::~MovieWriter() = default;

std::optional<std::string> MovieWriter::write(const CameraFrame& frame, double seconds) {
  Context& c = *context_;
  // Rounded to milliseconds, so pictures at 0.0331 s and 0.0334 s both get pts 33. The second is
  // then skipped without an error.
  const auto pts = static_cast<std::int64_t>(std::llround(seconds * 1000));
  if (pts <= c.lastPts) return std::nullopt;
  std::optional<Image> image = convertCameraFrame(frame, c.size, 1);
  if (!image) return std::string("a malformed picture");
  // The encoder may still hold the previous picture's buffers. Making the frame writable gives it
  // its own buffers before they are overwritten.
  if (int result = c.ff->av_frame_make_writable(c.frame); result < 0) {
    return c.error("a picture", result);
  }
  c.fillPicture(*image);
  c.frame->pts = pts;
  c.lastPts = pts;
  if (int result = c.ff->avcodec_send_frame(c.codec, c.frame); result < 0) {
    return c.error("encoding", result);
  }
  ++frames_;
  return c.drain(false);
}

std::optional<std::string> MovieWriter::finish() {
  if (frames_ == 0) return std::string("no pictures were recorded");
  return context_->finish("the MP4 index");
}

}  // namespace kit::media
