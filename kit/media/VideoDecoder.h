#pragma once
// Decodes the picture of one video file with FFmpeg (MP4/MOV/M4V/WebM; H.264, HEVC, VP9,
// AV1 as far as the system's FFmpeg decodes them) into frames ready to draw: premultiplied
// ARGB (kit::Image, Cairo's layout), scaled by libswscale straight to the size they are
// drawn at.
//
// Opening reads the container and opens the codec on the calling thread. start() then
// decodes on a worker thread into a queue of a few frames; the worker sleeps while the
// queue is full, so memory stays at a few frames whatever the length of the video.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "kit/graphics/Image.h"
#include "kit/graphics/VideoFrameSink.h"
#include "kit/media/DecoderThread.h"
#include "kit/media/MediaInput.h"

struct AVCodecContext;
struct AVFrame;
struct SwsContext;
typedef struct _cairo_surface cairo_surface_t;

namespace kit::media {

class VideoDecoder {
 public:
  /// Whether a reader may wait for the worker: the real clock never waits (a late frame
  /// is shown late); virtual time waits so that every run shows the same frames.
  enum class Wait { never, forData };
  /// A decoder, or the error text that explains why the video cannot be played.
  using Opened = std::variant<std::unique_ptr<VideoDecoder>, std::string>;

  /// One upright picture and the time it is due, in seconds from the start of the video.
  struct Frame {
    double time = 0;
    Image image;
  };

  /// At most this many decoded frames wait in the queue.
  static constexpr std::size_t kQueuedFrames = 3;

  static Opened openFile(const std::filesystem::path& path);
  static Opened openData(std::vector<std::uint8_t> bytes,
                         const std::optional<std::string>& typeHint = std::nullopt);

  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  /// The coded picture size in pixels (before any rotation).
  PixelSize sourceSize() const { return sourceSize_; }
  /// Degrees the picture must be turned clockwise to stand upright (0, 90, 180 or 270).
  int rotation() const { return rotation_; }
  /// The picture size as shown: the source size turned by the rotation.
  PixelSize displaySize() const {
    return rotation_ % 180 == 0 ? sourceSize_ : PixelSize{sourceSize_.height, sourceSize_.width};
  }
  /// Length in seconds (0 when the container does not say).
  double duration() const { return duration_; }
  /// Seconds between frames by the stream's frame rate (1/30 when it does not say).
  double frameInterval() const { return frameInterval_; }

  /// The size frames are scaled to from now on (upright, as displaySize), and the scale
  /// they are drawn at (pixels per point); an empty size keeps the source size. Any thread.
  void setTargetSize(PixelSize size, double scale = 1.0);

  /// Decodes the first picture on the calling thread, upright at `size` (the display size
  /// when empty). Only before start().
  std::optional<Frame> decodeFirstFrame(PixelSize size = {});

  /// Starts the worker (nothing when it runs already or decoding has ended).
  void start();
  /// The oldest decoded frame without taking it; nothing when the queue is empty (with
  /// Wait::forData, only once decoding has ended).
  std::optional<Frame> peek(Wait wait);
  /// Takes the oldest decoded frame.
  std::optional<Frame> pop(Wait wait);
  /// True when decoding has ended and every frame has been taken.
  bool isDrained(Wait wait);
  /// True when decoding stopped on an error rather than at the end of the data.
  bool endedWithError() const { return worker_.failed.load(); }
  /// Stops the worker and goes back to the start of the video.
  void rewind();

  struct Passkey {
    explicit Passkey() = default;
  };
  VideoDecoder(Passkey, std::unique_ptr<MediaInput> input);

 private:
  static Opened open(MediaInput::Opened input);
  std::optional<std::string> openCodec();
  void stopWorker();
  void decodeLoop();
  enum class Step { frame, more, end, error };
  Step decodeStep();
  std::optional<Frame> convert(const AVFrame* frame, PixelSize size, double scale);
  double timeOf(const AVFrame* frame);
  bool push(Frame frame);
  void finish(bool failed);
  void waitForData(std::unique_lock<std::mutex>& lock, Wait wait);

  // The pixel buffers of the frames, reused once the player has let go of a picture: a
  // full-screen frame is 14 MB, and clearing a fresh one each frame costs time.
  class SurfacePool {
   public:
    SurfacePool() = default;
    SurfacePool(const SurfacePool&) = delete;
    SurfacePool& operator=(const SurfacePool&) = delete;
    ~SurfacePool();
    /// A surface of `size` for the caller (one reference of its own); null when none
    /// can be made.
    cairo_surface_t* acquire(PixelSize size);

   private:
    // Queued frames, the one on show, the one being drawn and the one being made.
    static constexpr std::size_t kPooledSurfaces = kQueuedFrames + 3;
    std::vector<cairo_surface_t*> surfaces_;  // one reference each
  };

  std::unique_ptr<MediaInput> input_;
  SurfacePool surfaces_;  // the decoding thread's
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codec_;
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frame_;
  SwsContext* scaler_ = nullptr;  // cached by libswscale for the current sizes
  int streamIndex_ = -1;
  PixelSize sourceSize_;
  int rotation_ = 0;
  double duration_ = 0;
  double frameInterval_ = 1.0 / 30;
  std::int64_t startTime_ = 0;  // the stream's first timestamp
  double timeBase_ = 0;
  double lastTime_ = -1;   // the previous frame's time, for frames without a timestamp
  bool flushing_ = false;  // the end of the data was reached: the codec gives up what it holds

  // The bounded queue between the worker and the player.
  std::deque<Frame> queue_;
  PixelSize targetSize_;
  double targetScale_ = 1.0;
  DecoderThread worker_;
};

}  // namespace kit::media
