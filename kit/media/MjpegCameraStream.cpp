#include "kit/media/MjpegCameraStream.h"

#include <algorithm>
#include <cstdint>

#include "kit/foundation/Console.h"
#include "kit/media/FfmpegApi.h"
#include "kit/media/FfmpegLibrary.h"
#include "kit/media/PictureLimits.h"

namespace kit::media {
namespace {

// Only reached once wrap() has loaded FFmpeg.
const FfmpegApi& ffmpeg() {
  return *FfmpegLibrary::api();
}

std::string describe(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ffmpeg().av_strerror(code, text, sizeof text);
  return text;
}

/// Whether `bytes` holds a whole JPEG: the start-of-image marker first and an end-of-image
/// marker after it. The decoder would otherwise show a picture cut short by the transfer
/// with its missing part grey; cameras may pad after the end marker, so it is looked for
/// from the back.
bool looksWhole(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
  for (std::size_t i = bytes.size() - 1; i >= 3; --i) {
    if (bytes[i] == 0xD9 && bytes[i - 1] == 0xFF) return true;
  }
  return false;
}

}  // namespace

MjpegCameraStream::MjpegCameraStream(std::unique_ptr<CameraStream> inner, std::string cameraName)
    : inner_(std::move(inner)), cameraName_(std::move(cameraName)) {}

std::variant<std::unique_ptr<MjpegCameraStream>, std::string> MjpegCameraStream::wrap(
    std::unique_ptr<CameraStream> inner, std::string cameraName) {
  if (!FfmpegLibrary::api()) return "its pictures are JPEG, and " + FfmpegLibrary::loadError();
  std::unique_ptr<MjpegCameraStream> stream(
      new MjpegCameraStream(std::move(inner), std::move(cameraName)));
  if (auto error = stream->openDecoder(); !error.empty()) return error;
  return stream;
}

std::string MjpegCameraStream::openDecoder() {
  const AVCodec* decoder = ffmpeg().avcodec_find_decoder(AV_CODEC_ID_MJPEG);
  if (!decoder) return "its pictures are JPEG, and FFmpeg has no JPEG decoder";
  codec_ = ffmpeg().avcodec_alloc_context3(decoder);
  packet_ = ffmpeg().av_packet_alloc();
  picture_ = ffmpeg().av_frame_alloc();
  if (!codec_ || !packet_ || !picture_) return describe(AVERROR(ENOMEM));
  // One picture at a time on the capture worker; damage is an error, not a grey patch.
  codec_->thread_count = 1;
  codec_->err_recognition = AV_EF_EXPLODE;
  if (int result = ffmpeg().avcodec_open2(codec_, decoder, nullptr); result < 0) {
    return describe(result);
  }
  return {};
}

MjpegCameraStream::~MjpegCameraStream() {
  if (!FfmpegLibrary::api()) return;  // never: wrap() loaded it
  ffmpeg().sws_freeContext(scaler_);
  ffmpeg().av_frame_free(&picture_);
  ffmpeg().av_packet_free(&packet_);
  ffmpeg().avcodec_free_context(&codec_);
}

CameraRead MjpegCameraStream::read(double timeoutSeconds) {
  CameraRead read = inner_->read(timeoutSeconds);
  if (read.kind != CameraRead::Kind::frame || read.frame.format != CameraPixelFormat::mjpeg) {
    return read;
  }
  auto decoded = decode(read.frame);
  if (auto* why = std::get_if<std::string>(&decoded)) {
    if (!reportedDamage_)
      console::log("Camera " + cameraName_ + ": dropped a damaged picture (" + *why + ")");
    reportedDamage_ = true;
    return CameraRead::none();
  }
  reportedDamage_ = false;
  return CameraRead::picture(std::move(std::get<CameraFrame>(decoded)));
}

std::variant<CameraFrame, std::string> MjpegCameraStream::decode(const CameraFrame& jpeg) {
  if (jpeg.bytes.empty()) return std::string("empty");
  if (!looksWhole(jpeg.bytes)) return std::string("not a whole JPEG picture");
  // The decoder reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past the end, so it gets
  // a padded copy rather than the camera's buffer.
  std::vector<std::uint8_t> padded(jpeg.bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
  std::copy(jpeg.bytes.begin(), jpeg.bytes.end(), padded.begin());
  packet_->data = padded.data();
  packet_->size = static_cast<int>(jpeg.bytes.size());
  int result = ffmpeg().avcodec_send_packet(codec_, packet_);
  packet_->data = nullptr;
  packet_->size = 0;
  if (result >= 0) result = ffmpeg().avcodec_receive_frame(codec_, picture_);
  if (result < 0) {
    // A failed picture must not leave the decoder waiting to finish it with the next one.
    ffmpeg().avcodec_flush_buffers(codec_);
    return describe(result);
  }
  auto converted = convert(jpeg.time);
  ffmpeg().av_frame_unref(picture_);
  return converted;
}

std::variant<CameraFrame, std::string> MjpegCameraStream::convert(double time) {
  const int width = picture_->width;
  const int height = picture_->height;
  if (!isDecodablePictureSize(width, height)) {
    return "unsupported size " + std::to_string(width) + " x " + std::to_string(height);
  }
  if (picture_->decode_error_flags != 0 || (picture_->flags & AV_FRAME_FLAG_CORRUPT)) {
    return std::string("damaged data");
  }
  scaler_ = ffmpeg().sws_getCachedContext(
      scaler_, width, height, static_cast<AVPixelFormat>(picture_->format), width, height,
      AV_PIX_FMT_BGR0, SWS_POINT, nullptr, nullptr, nullptr);
  if (!scaler_) return std::string("unsupported pixel format");
  CameraFrame frame;
  frame.size = {width, height};
  frame.format = CameraPixelFormat::bgrx;
  frame.stride = width * 4;
  frame.time = time;
  frame.bytes.resize(static_cast<std::size_t>(frame.stride) * static_cast<std::size_t>(height));
  std::uint8_t* planes[4] = {frame.bytes.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {frame.stride, 0, 0, 0};
  ffmpeg().sws_scale(scaler_, picture_->data, picture_->linesize, 0, height, planes, strides);
  return frame;
}

}  // namespace kit::media
