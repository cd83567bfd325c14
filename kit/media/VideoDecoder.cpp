/*
 * Decodes the video stream of a MediaInput with FFmpeg into Cairo-backed Image frames, turned
 * upright and scaled to a target size. open builds the decoder and opens its codec. start runs
 * decodeLoop on worker_, which repeats decodeStep (the send-packet, receive-frame cycle), converts
 * each frame into a pooled surface and pushes it into queue_, waiting while the queue is full.
 * Readers take frames with peek, pop and isDrained under worker_.mutex, waiting for data if asked
 * to. rewind stops the worker and seeks back to the start, and decodeFirstFrame decodes on the
 * caller's thread and then rewinds.
 */
#include "kit/media/VideoDecoder.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "kit/media/FfmpegApi.h"
#include "kit/media/FfmpegLibrary.h"
#include "kit/media/PictureLimits.h"

namespace kit::media {
namespace {

// Only reached with a decoder in hand, and decoders are only made once FFmpeg is loaded.
const FfmpegApi& ffmpeg() {
  return *FfmpegLibrary::api();
}

std::string ffmpegError(int code) {
  return MediaInput::errorText(code);
}

void freeCodec(AVCodecContext* codec) {
  ffmpeg().avcodec_free_context(&codec);
}
void freeFrame(AVFrame* frame) {
  ffmpeg().av_frame_free(&frame);
}
void freePacket(AVPacket* packet) {
  ffmpeg().av_packet_free(&packet);
}

// Clockwise quarter turns from the stream's display matrix, in degrees.
int rotationOf(const AVStream* stream) {
  std::size_t size = 0;
  const std::uint8_t* matrix =
      ffmpeg().av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // The display matrix is 3x3 int32, or 36 bytes; shorter or missing side data means no rotation.
  if (!matrix || size < 9 * sizeof(std::int32_t)) return 0;
  // The matrix turns counter-clockwise; the picture must be turned back.
  const double angle =
      -ffmpeg().av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix));
  if (!std::isfinite(angle)) return 0;
  // Rounded to whole quarter turns and folded into 0 to 270: an angle of -90 gives a quarter of
  // -1, then ((-1 % 4) + 4) % 4 = 3, so 270.
  const int quarter = static_cast<int>(std::lround(angle / 90.0));
  return ((quarter % 4) + 4) % 4 * 90;
}

double frameIntervalOf(const AVStream* stream) {
  // The average rate is tried first, then the base rate, and only 1 to 240 fps is accepted. A rate
  // of 30000/1001 gives about 29.97 fps, an interval of about 0.0334 s.
  for (AVRational rate : {stream->avg_frame_rate, stream->r_frame_rate}) {
    if (rate.num > 0 && rate.den > 0) {
      const double fps = av_q2d(rate);
      if (fps >= 1 && fps <= 240) return 1.0 / fps;
    }
  }
  // The fallback of 30 fps, used when neither rate is usable.
  return 1.0 / 30;
}

// `surface` turned clockwise by `degrees` (a quarter turn or two), as a new surface.
cairo_surface_t* rotated(cairo_surface_t* surface, int degrees) {
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  // A turn of 90 or 270 degrees swaps width and height: 640x480 turned by 90 becomes 480x640.
  const bool quarter = degrees % 180 != 0;
  cairo_surface_t* turned = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, quarter ? height : width, quarter ? width : height);
  cairo_t* cr = cairo_create(turned);
  // Turns about the centres: the origin moves to the new surface's centre, the drawing turns, then
  // it shifts back by half the old size so the source lands centred.
  cairo_translate(cr, cairo_image_surface_get_width(turned) / 2.0,
                  cairo_image_surface_get_height(turned) / 2.0);
  cairo_rotate(cr, degrees * M_PI / 180.0);
  cairo_translate(cr, -width / 2.0, -height / 2.0);
  cairo_set_source_surface(cr, surface, 0, 0);
  // SOURCE copies the pixels, alpha included, instead of blending them over the new surface.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  // The caller owns the returned surface.
  return turned;
}

}  // namespace

// frame_ may be null here if allocation failed; open checks it before the decoder is used.
VideoDecoder::VideoDecoder(Passkey, std::unique_ptr<MediaInput> input)
    : input_(std::move(input)),
      codec_(nullptr, &freeCodec),
      frame_(ffmpeg().av_frame_alloc(), &freeFrame) {}

cairo_surface_t* VideoDecoder::SurfacePool::acquire(PixelSize size) {
  cairo_surface_t* found = nullptr;
  // A surface only the pool holds is free: every picture made from it has been dropped.
  std::erase_if(surfaces_, [&](cairo_surface_t* surface) {
    // The pool keeps one reference per surface, so a count of 1 means no picture still uses it.
    if (cairo_surface_get_reference_count(surface) != 1) return false;
    const bool fits = cairo_image_surface_get_width(surface) == size.width &&
                      cairo_image_surface_get_height(surface) == size.height;
    if (fits) {
      // Only the first free surface of the right size is taken; any other free ones stay in the
      // pool.
      if (!found) found = surface;
      return false;
    }
    cairo_surface_destroy(surface);  // an old size: the view was resized
    return true;
  });
  if (found) {
    // Drops what the drawing code remembered about the old pixels (MIME markers), which
    // Cairo requires before the pixels change.
    cairo_surface_flush(found);
    // Returns a new reference for the caller while the pool keeps its own.
    return cairo_surface_reference(found);
  }
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  // The surface is pooled only while there is room; past kPooledSurfaces the caller's reference is
  // the only one.
  if (surfaces_.size() < kPooledSurfaces) surfaces_.push_back(cairo_surface_reference(surface));
  return surface;
}

VideoDecoder::SurfacePool::~SurfacePool() {
  for (cairo_surface_t* surface : surfaces_) cairo_surface_destroy(surface);
}

VideoDecoder::~VideoDecoder() {
  // The worker uses scaler_, so the worker is stopped before the scaler is freed.
  stopWorker();
  ffmpeg().sws_freeContext(scaler_);
}

VideoDecoder::Opened VideoDecoder::openFile(const std::filesystem::path& path) {
  // Passes the extension without its dot as a type hint: clip.mp4 gives mp4, and a name without an
  // extension gives an empty string.
  return open(
      MediaInput::openFile(path, path.extension().string().substr(path.has_extension() ? 1 : 0)));
}

VideoDecoder::Opened VideoDecoder::openData(std::vector<std::uint8_t> bytes,
                                            const std::optional<std::string>& typeHint) {
  return open(MediaInput::openData(std::move(bytes), typeHint));
}

VideoDecoder::Opened VideoDecoder::open(MediaInput::Opened input) {
  if (auto* error = std::get_if<std::string>(&input)) return *error;
  // Passkey lets open construct the decoder through make_unique.
  auto decoder = std::make_unique<VideoDecoder>(
      Passkey{}, std::move(std::get<std::unique_ptr<MediaInput>>(input)));
  if (!decoder->frame_) return ffmpegError(AVERROR(ENOMEM));
  if (auto error = decoder->openCodec()) return *error;
  return decoder;
}

std::optional<std::string> VideoDecoder::openCodec() {
  AVFormatContext* format = input_->format();
  const AVCodec* decoder = nullptr;
  // Returns the stream index or a negative FFmpeg error, and sets decoder to the codec for that
  // stream.
  streamIndex_ = ffmpeg().av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (streamIndex_ < 0) return ffmpegError(streamIndex_);
  const AVStream* stream = format->streams[streamIndex_];
  codec_.reset(ffmpeg().avcodec_alloc_context3(decoder));
  if (!codec_) return ffmpegError(AVERROR(ENOMEM));
  int result = ffmpeg().avcodec_parameters_to_context(codec_.get(), stream->codecpar);
  if (result >= 0) {
    // Lets the codec read packet timestamps in the stream's time base.
    codec_->pkt_timebase = stream->time_base;
    // One thread: the call screen decodes beside the camera and the drawing, and a
    // phone-sized clip decodes many times faster than real time on one core.
    codec_->thread_count = 1;
    result = ffmpeg().avcodec_open2(codec_.get(), decoder, nullptr);
  }
  if (result < 0) return ffmpegError(result);
  // A size outside the picture limits fails the open with this message instead of being decoded.
  if (!isDecodablePictureSize(codec_->width, codec_->height)) {
    return "The operation couldn\u2019t be completed. (Unsupported video size " +
           std::to_string(codec_->width) + " x " + std::to_string(codec_->height) + ")";
  }
  sourceSize_ = {codec_->width, codec_->height};
  rotation_ = rotationOf(stream);
  duration_ = input_->duration(streamIndex_);
  frameInterval_ = frameIntervalOf(stream);
  // Frame times are measured from the stream's first timestamp, or from 0 when that timestamp is
  // unknown.
  startTime_ = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  timeBase_ = av_q2d(stream->time_base);
  return std::nullopt;
}

void VideoDecoder::setTargetSize(PixelSize size, double scale) {
  // decodeLoop reads both values under this lock, so a change applies from the next frame it
  // converts.
  std::lock_guard lock(worker_.mutex);
  targetSize_ = size;
  // A scale of zero or less is treated as 1.
  targetScale_ = scale > 0 ? scale : 1.0;
}

std::optional<VideoDecoder::Frame> VideoDecoder::decodeFirstFrame(PixelSize size) {
  std::optional<Frame> first;
  while (!first) {
    const Step step = decodeStep();
    if (step == Step::end || step == Step::error) break;
    if (step == Step::frame) {
      // Converted at scale 1; the frame is unreferenced right after, so frame_ can take the next
      // one.
      first = convert(frame_.get(), size, 1.0);
      ffmpeg().av_frame_unref(frame_.get());
      // A frame that cannot be converted ends the search with no result.
      if (!first) break;
    }
  }
  // Leaves the input at its start, so later decoding begins again with this same first frame.
  rewind();
  return first;
}

void VideoDecoder::start() {
  worker_.start([this] { decodeLoop(); });
}

void VideoDecoder::stopWorker() {
  worker_.stop();
}

void VideoDecoder::rewind() {
  // The worker is stopped before seeking, because it calls into the same codec and input.
  stopWorker();
  // Seeks to the last position at or before timestamp 0 of the video stream; flushing the codec
  // then drops frames it held from before the seek.
  ffmpeg().avformat_seek_file(input_->format(), streamIndex_, INT64_MIN, 0, 0, 0);
  ffmpeg().avcodec_flush_buffers(codec_.get());
  flushing_ = false;
  // A value of -1 makes a first frame without a timestamp come out at 0: -1 plus an interval of
  // 1/30 is negative, and timeOf clamps it to 0.
  lastTime_ = -1;
  std::lock_guard lock(worker_.mutex);
  queue_.clear();
  worker_.ended = false;
  worker_.failed = false;
}

void VideoDecoder::decodeLoop() {
  while (true) {
    const Step step = decodeStep();
    if (step == Step::end || step == Step::error) {
      finish(step == Step::error);
      break;
    }
    if (step == Step::more) continue;
    PixelSize size;
    double scale = 1.0;
    {
      std::lock_guard lock(worker_.mutex);
      // Checked before converting, so a stop request does not wait for a scaling pass.
      if (worker_.stopRequested) break;
      size = targetSize_;
      scale = targetScale_;
    }
    auto frame = convert(frame_.get(), size, scale);
    // Unreferenced after converting, so the next avcodec_receive_frame can reuse frame_.
    ffmpeg().av_frame_unref(frame_.get());
    // A failed conversion ends decoding as a failure.
    if (!frame) {
      finish(true);
      break;
    }
    // push returns false only when a stop has been requested.
    if (!push(std::move(*frame))) break;
  }
}

VideoDecoder::Step VideoDecoder::decodeStep() {
  // Takes a decoded frame if the codec has one; another packet is read only when the codec asks
  // for input (EAGAIN).
  int result = ffmpeg().avcodec_receive_frame(codec_.get(), frame_.get());
  if (result == 0) return Step::frame;
  if (result == AVERROR_EOF) return Step::end;
  // A damaged picture costs one frame, not the rest of the video.
  if (result == AVERROR_INVALIDDATA) return Step::more;
  if (result != AVERROR(EAGAIN)) return Step::error;
  // The codec is flushing and has nothing left, so the video is over.
  if (flushing_) return Step::end;
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(ffmpeg().av_packet_alloc(), &freePacket);
  if (!packet) return Step::error;
  result = ffmpeg().av_read_frame(input_->format(), packet.get());
  if (result < 0) {
    // The end of the data, or a file cut short: what was decoded is the video.
    ffmpeg().avcodec_send_packet(codec_.get(), nullptr);
    flushing_ = true;
    return Step::more;
  }
  // Packets belonging to audio or any other stream are skipped.
  if (packet->stream_index != streamIndex_) return Step::more;
  result = ffmpeg().avcodec_send_packet(codec_.get(), packet.get());
  // A damaged packet is skipped; any other failure stops decoding.
  if (result < 0 && result != AVERROR(EAGAIN) && result != AVERROR_INVALIDDATA) {
    return Step::error;
  }
  return Step::more;
}

std::optional<VideoDecoder::Frame> VideoDecoder::convert(const AVFrame* frame, PixelSize size,
                                                         double scale) {
  if (!isDecodablePictureSize(frame->width, frame->height)) return std::nullopt;
  // Scaled the way the picture is stored; turned upright afterwards.
  if (size.isEmpty()) size = displaySize();
  // Target sizes are upright, so for a turn of 90 or 270 they are swapped before scaling: a
  // 360x640 target is scaled as 640x360 and turned to 360x640 afterwards.
  if (rotation_ % 180 != 0) std::swap(size.width, size.height);
  size.width = std::min(size.width, kMaxPictureDimension);
  size.height = std::min(size.height, kMaxPictureDimension);
  // Reuses the previous scaler when the sizes and formats are unchanged; otherwise it frees that
  // scaler and makes a new one.
  scaler_ = ffmpeg().sws_getCachedContext(
      scaler_, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), size.width,
      size.height, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return std::nullopt;
  cairo_surface_t* surface = surfaces_.acquire(size);
  if (!surface) return std::nullopt;
  // Native-endian ARGB with opaque alpha is exactly Cairo's premultiplied ARGB32.
  std::uint8_t* planes[4] = {cairo_image_surface_get_data(surface), nullptr, nullptr, nullptr};
  int strides[4] = {cairo_image_surface_get_stride(surface), 0, 0, 0};
  ffmpeg().sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, strides);
  // Cairo has to be told that its pixels were written directly.
  cairo_surface_mark_dirty(surface);
  if (rotation_ != 0) {
    cairo_surface_t* upright = rotated(surface, rotation_);
    // Drops this reference to the pooled surface; the turned copy is what goes into the Image.
    cairo_surface_destroy(surface);
    surface = upright;
  }
  // Pictures without an alpha channel come out with full alpha everywhere.
  const AVPixFmtDescriptor* format =
      ffmpeg().av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame->format));
  // A format with no descriptor is treated as possibly having alpha.
  const bool opaque = format && !(format->flags & AV_PIX_FMT_FLAG_ALPHA);
  Frame converted{timeOf(frame), opaque ? Image::fromOpaqueSurface(surface, scale)
                                        : Image::fromSurface(surface, scale)};
  cairo_surface_destroy(surface);
  return converted;
}

double VideoDecoder::timeOf(const AVFrame* frame) {
  // Seconds since the stream start: a stamp of 3003 with a start of 0 and a time base of 1/30000
  // gives 0.1001 s.
  const std::int64_t stamp = frame->best_effort_timestamp;
  double time = stamp == AV_NOPTS_VALUE ? lastTime_ + frameInterval_
                                        : static_cast<double>(stamp - startTime_) * timeBase_;
  // A missing, non-finite or negative time continues on from the previous frame and never goes
  // below 0.
  if (!std::isfinite(time) || time < 0) time = std::max(0.0, lastTime_ + frameInterval_);
  lastTime_ = time;
  return time;
}

bool VideoDecoder::push(Frame frame) {
  std::unique_lock lock(worker_.mutex);
  // Blocks while kQueuedFrames frames are waiting, so decoding never runs further ahead of the
  // reader than that.
  worker_.changed.wait(lock,
                       [&] { return worker_.stopRequested || queue_.size() < kQueuedFrames; });
  if (worker_.stopRequested) return false;
  queue_.push_back(std::move(frame));
  // Wakes readers that are waiting in waitForData.
  worker_.changed.notify_all();
  return true;
}

void VideoDecoder::finish(bool failed) {
  worker_.finish(failed);
}

void VideoDecoder::waitForData(std::unique_lock<std::mutex>& lock, Wait wait) {
  if (wait != Wait::forData) return;
  // Also wakes when decoding has ended or the worker is no longer active, so a reader does not
  // wait on a worker that has stopped.
  worker_.changed.wait(lock, [&] { return !queue_.empty() || worker_.ended || !worker_.active; });
}

std::optional<VideoDecoder::Frame> VideoDecoder::peek(Wait wait) {
  std::unique_lock lock(worker_.mutex);
  waitForData(lock, wait);
  if (queue_.empty()) return std::nullopt;
  // Returns a copy of the front frame, which stays in the queue.
  return queue_.front();
}

std::optional<VideoDecoder::Frame> VideoDecoder::pop(Wait wait) {
  std::unique_lock lock(worker_.mutex);
  waitForData(lock, wait);
  if (queue_.empty()) return std::nullopt;
  Frame frame = std::move(queue_.front());
  queue_.pop_front();
  // Makes room in the queue and wakes a push that is waiting on a full queue.
  worker_.changed.notify_all();
  return frame;
}

bool VideoDecoder::isDrained(Wait wait) {
  std::unique_lock lock(worker_.mutex);
  waitForData(lock, wait);
  // True only once the end has been reached and every frame has been taken.
  return worker_.ended && queue_.empty();
}

}  // namespace kit::media
