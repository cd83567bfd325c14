/*
 * Tests MjpegCameraStream, which wraps a CameraStream and hands out MJPEG pictures as bgrx frames.
 * A JPEG made with FFmpeg's encoder feeds a ScriptedStream, which gives out prepared frames one
 * per read. The tests check the decoded pixels against red and blue, that uncompressed frames pass
 * through as they are, and that damaged pictures are dropped, counting the console lines with
 * damageLines. The last test puts the wrapper behind a CameraSource and a CaptureSession and
 * checks that the picture reaches the preview.
 */
#include "kit/media/MjpegCameraStream.h"

#include <gtest/gtest.h>

#include <deque>

#include "kit/media/CaptureSession.h"
#include "kit/media/FfmpegEncoderApi.h"
#include "tests/kit/media/CameraFixture.h"

namespace {

using kit::media::CameraDevice;
using kit::media::CameraFrame;
using kit::media::CameraPixelFormat;
using kit::media::CameraRead;
using kit::media::MjpegCameraStream;
using Bytes = std::vector<std::uint8_t>;

// 64 by 48 is even in both directions, so the 4:2:0 chroma planes cover it in whole 2 by 2 blocks;
// the red half ends at column 32.
constexpr kit::PixelSize kPictureSize{64, 48};

/// A JPEG of `kPictureSize`, red on the left half and blue on the right, made by FFmpeg's
/// JPEG encoder as a webcam would send it.
Bytes redAndBlueJpeg() {
  // A missing encoder API or MJPEG encoder fails the expectation and returns empty bytes.
  std::string error;
  const auto* ff = kit::media::ffmpegEncoderApi(&error);
  EXPECT_NE(ff, nullptr) << error;
  if (!ff) return {};
  const AVCodec* encoder = ff->avcodec_find_encoder(AV_CODEC_ID_MJPEG);
  EXPECT_NE(encoder, nullptr);
  if (!encoder) return {};
  AVCodecContext* codec = ff->avcodec_alloc_context3(encoder);
  codec->width = kPictureSize.width;
  codec->height = kPictureSize.height;
  // A full-range planar format whose two chroma planes are half the size in each direction.
  codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
  codec->time_base = {1, 30};
  EXPECT_EQ(ff->avcodec_open2(codec, encoder, nullptr), 0);
  AVFrame* picture = ff->av_frame_alloc();
  picture->width = codec->width;
  picture->height = codec->height;
  picture->format = codec->pix_fmt;
  picture->pts = 0;
  EXPECT_EQ(ff->av_frame_get_buffer(picture, 0), 0);
  // Full-range BT.601: red is (76, 85, 255), blue (29, 255, 107).
  for (int y = 0; y < codec->height; ++y) {
    for (int x = 0; x < codec->width; ++x) {
      const bool left = x < codec->width / 2;
      picture->data[0][y * picture->linesize[0] + x] = left ? 76 : 29;
      // Chroma is written once per 2 by 2 block, from its top-left sample. For example, x 10, y 6
      // writes chroma sample (5, 3).
      if (x % 2 == 0 && y % 2 == 0) {
        picture->data[1][y / 2 * picture->linesize[1] + x / 2] = left ? 85 : 255;
        picture->data[2][y / 2 * picture->linesize[2] + x / 2] = left ? 255 : 107;
      }
    }
  }
  Bytes jpeg;
  AVPacket* packet = ff->av_packet_alloc();
  // One frame goes in and one packet comes out. If either call fails, the result stays empty.
  if (ff->avcodec_send_frame(codec, picture) == 0 &&
      ff->avcodec_receive_packet(codec, packet) == 0) {
    jpeg.assign(packet->data, packet->data + packet->size);
  }
  // Packet, frame and codec are freed on both paths.
  ff->av_packet_free(&packet);
  ff->av_frame_free(&picture);
  ff->avcodec_free_context(&codec);
  return jpeg;
}

// Only size, format, bytes and time are set; stride keeps its default.
CameraFrame jpegFrame(Bytes bytes, double time = 0) {
  CameraFrame frame;
  frame.size = kPictureSize;
  frame.format = CameraPixelFormat::mjpeg;
  frame.bytes = std::move(bytes);
  frame.time = time;
  return frame;
}

/// A camera that hands out the pictures it was given, one a read, then nothing.
class ScriptedStream : public kit::media::CameraStream {
 public:
  explicit ScriptedStream(std::vector<CameraFrame> frames)
      : frames_(frames.begin(), frames.end()) {}
  // The timeout is ignored. Once the frames run out, every read returns none.
  CameraRead read(double) override {
    if (frames_.empty()) return CameraRead::none();
    CameraFrame next = std::move(frames_.front());
    frames_.pop_front();
    return CameraRead::picture(std::move(next));
  }
  // A read never blocks, so there is nothing to interrupt.
  void interrupt() override {}

 private:
  std::deque<CameraFrame> frames_;
};

// wrap returns the stream or an error string. An error fails the test and yields nullptr, which
// each caller checks with ASSERT_TRUE.
std::unique_ptr<MjpegCameraStream> decoding(std::vector<CameraFrame> frames) {
  auto wrapped = MjpegCameraStream::wrap(std::make_unique<ScriptedStream>(std::move(frames)),
                                         "Test JPEG camera");
  if (auto* error = std::get_if<std::string>(&wrapped)) ADD_FAILURE() << *error;
  auto* stream = std::get_if<std::unique_ptr<MjpegCameraStream>>(&wrapped);
  return stream ? std::move(*stream) : nullptr;
}

/// The bgrx pixel at (x, y) as 0xRRGGBB.
std::uint32_t rgbAt(const CameraFrame& frame, int x, int y) {
  // Row y starts y * stride bytes in, and each pixel takes 4 bytes in b, g, r, x order, so bytes
  // 2, 1 and 0 become red, green and blue.
  const std::uint8_t* pixel = frame.bytes.data() + y * frame.stride + x * 4;
  return std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[0];
}

/// Whether `rgb` is within a JPEG's rounding of `expected`.
testing::AssertionResult near(std::uint32_t rgb, std::uint32_t expected) {
  // Each channel may differ by up to 24. For example, 0xF00A0A is near 0xFF0000 (15 and 10 off),
  // but 0xC00000 is not (63 off).
  for (int shift : {16, 8, 0}) {
    const int got = static_cast<int>((rgb >> shift) & 0xFF);
    const int want = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(got - want) > 24) {
      return testing::AssertionFailure() << std::hex << rgb << " is not near " << expected;
    }
  }
  return testing::AssertionSuccess();
}

int damageLines() {
  int count = 0;
  for (const std::string& line : kit::console::captured()) {
    // rfind at position 0 tests for the prefix, and each matching line adds 1 to the count.
    count += line.rfind("Camera Test JPEG camera: dropped a damaged picture (", 0) == 0;
  }
  return count;
}

class MjpegCameraStreamTest : public CameraTest {
 protected:
  // Encoded afresh for each test.
  Bytes jpeg_ = redAndBlueJpeg();
};

TEST_F(MjpegCameraStreamTest, DecodesAPictureToBgrxAtTheCamerasSize) {
  ASSERT_FALSE(jpeg_.empty());
  auto stream = decoding({jpegFrame(jpeg_, 2.5)});
  ASSERT_TRUE(stream);
  // The frame's time of 2.5 survives decoding. The sampled points sit at mid height in the left
  // and right halves, and the second read finds no more frames.
  CameraRead read = stream->read(0.1);
  ASSERT_EQ(read.kind, CameraRead::Kind::frame);
  EXPECT_EQ(read.frame.format, CameraPixelFormat::bgrx);
  EXPECT_EQ(read.frame.size, kPictureSize);
  EXPECT_EQ(read.frame.time, 2.5);
  EXPECT_TRUE(near(rgbAt(read.frame, 8, 24), 0xFF0000));
  EXPECT_TRUE(near(rgbAt(read.frame, 56, 24), 0x0000FF));
  EXPECT_EQ(stream->read(0.1).kind, CameraRead::Kind::nothing);
  EXPECT_EQ(damageLines(), 0);
}

TEST_F(MjpegCameraStreamTest, UncompressedPicturesPassThroughUntouched) {
  CameraFrame plain;
  plain.size = {2, 1};
  plain.format = CameraPixelFormat::bgrx;
  // A stride of 8 for two 4-byte pixels means no padding, so the whole byte vectors can be
  // compared.
  plain.stride = 8;
  plain.bytes = {1, 2, 3, 4, 5, 6, 7, 8};
  auto stream = decoding({plain});
  ASSERT_TRUE(stream);
  CameraRead read = stream->read(0.1);
  ASSERT_EQ(read.kind, CameraRead::Kind::frame);
  // The bytes come out exactly as given, with nothing decoded.
  EXPECT_EQ(read.frame.bytes, plain.bytes);
}

// Each broken picture is dropped with one console line, and the good one after it shows.
TEST_F(MjpegCameraStreamTest, DropsBrokenPicturesWithOneLineEach) {
  // Where the compressed picture starts: after the start-of-scan header (FF DA, length).
  std::size_t scan = 0;
  while (scan + 3 < jpeg_.size() && !(jpeg_[scan] == 0xFF && jpeg_[scan + 1] == 0xDA)) ++scan;
  ASSERT_LT(scan + 3, jpeg_.size());
  // scan now sits on the FF DA marker. The two bytes after it give the header's length, which
  // counts those two bytes but not the marker, so adding 2 and the length lands on the first byte
  // of compressed data.
  scan += 2 + (jpeg_[scan + 2] << 8 | jpeg_[scan + 3]);
  // There must be picture data after the header for the cuts below to hit it.
  ASSERT_LT(scan + 8, jpeg_.size());
  // 4000 bytes of a fixed arithmetic pattern, with no JPEG structure in them.
  Bytes garbage(4000);
  for (std::size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
  Bytes markedGarbage = garbage;
  // The same bytes framed by a start marker and an end marker, so they are shaped like a JPEG on
  // the outside.
  markedGarbage[0] = 0xFF, markedGarbage[1] = 0xD8;
  markedGarbage.push_back(0xFF), markedGarbage.push_back(0xD9);
  Bytes scrambledBody = jpeg_;
  // Every third byte from the start of compressed data onward becomes FF. The headers stay intact
  // and only the coded picture is broken.
  for (std::size_t i = scan; i + 2 < scrambledBody.size(); i += 3) scrambledBody[i] = 0xFF;
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"zero-length", {}},
      {"cut in half", Bytes(jpeg_.begin(), jpeg_.begin() + jpeg_.size() / 2)},
      {"end marker missing", Bytes(jpeg_.begin(), jpeg_.end() - 2)},
      {"headers only, then the end marker",
       [&] {
         // Everything before the compressed data, then the end marker: well-formed headers with no
         // picture.
         Bytes cut(jpeg_.begin(), jpeg_.begin() + static_cast<std::ptrdiff_t>(scan));
         cut.insert(cut.end(), {0xFF, 0xD9});
         return cut;
       }()},
      {"garbage", garbage},
      {"garbage between JPEG markers", markedGarbage},
      {"scrambled picture data", scrambledBody},
      {"the start marker alone", {0xFF, 0xD8}},
  };
  for (const auto& broken : cases) {
    SCOPED_TRACE(broken.name);
    // A fresh stream and a cleared console for each case, so the single counted line belongs to
    // that case alone.
    kit::console::clearCaptured();
    auto stream = decoding({jpegFrame(broken.bytes), jpegFrame(jpeg_)});
    ASSERT_TRUE(stream);
    // A dropped picture reads as nothing, not as an error and not as a frame.
    EXPECT_EQ(stream->read(0.1).kind, CameraRead::Kind::nothing);
    EXPECT_EQ(damageLines(), 1);
    CameraRead next = stream->read(0.1);
    ASSERT_EQ(next.kind, CameraRead::Kind::frame);
    EXPECT_TRUE(near(rgbAt(next.frame, 8, 24), 0xFF0000));
  }
}

// A camera whose every picture is damaged writes one line, not thirty a second; a good
// picture in between starts the count again.
TEST_F(MjpegCameraStreamTest, ARunOfBrokenPicturesIsReportedOnce) {
  // Half a JPEG, the same damage as the "cut in half" case.
  const Bytes cut(jpeg_.begin(), jpeg_.begin() + jpeg_.size() / 2);
  auto stream =
      decoding({jpegFrame(cut), jpegFrame(cut), jpegFrame(cut), jpegFrame(jpeg_), jpegFrame(cut)});
  ASSERT_TRUE(stream);
  // Three broken pictures in a row give a single line. The good frame ends the run, so the next
  // broken one adds a second line.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(stream->read(0.1).kind, CameraRead::Kind::nothing);
  EXPECT_EQ(damageLines(), 1);
  EXPECT_EQ(stream->read(0.1).kind, CameraRead::Kind::frame);
  EXPECT_EQ(stream->read(0.1).kind, CameraRead::Kind::nothing);
  EXPECT_EQ(damageLines(), 2);
}

/// A webcam that sends JPEG pictures, as the V4L2 source wraps it.
class JpegCameraSource : public kit::media::CameraSource {
 public:
  // Lists one device whose name is given to the wrapper, so console lines name that device. Each
  // open builds a fresh stream holding a single picture.
  explicit JpegCameraSource(Bytes jpeg) : jpeg_(std::move(jpeg)) {}
  std::string name() const override { return "jpeg"; }
  std::vector<CameraDevice> devices() override { return {{"jpeg0", "Test JPEG camera", {}}}; }
  kit::media::CameraOpenResult open(const CameraDevice& device) override {
    auto wrapped = MjpegCameraStream::wrap(
        std::make_unique<ScriptedStream>(std::vector<CameraFrame>{jpegFrame(jpeg_)}), device.name);
    // An error from wrap becomes the open failure; otherwise the wrapper is returned as a plain
    // CameraStream.
    if (auto* error = std::get_if<std::string>(&wrapped)) return *error;
    return std::unique_ptr<kit::media::CameraStream>(
        std::move(std::get<std::unique_ptr<MjpegCameraStream>>(wrapped)));
  }

 private:
  Bytes jpeg_;
};

TEST_F(MjpegCameraStreamTest, AJpegWebcamShowsInThePreview) {
  auto source = std::make_shared<JpegCameraSource>(jpeg_);
  auto sink = std::make_shared<RecordingSink>();
  // The session reads through the same wrapper a real webcam would use, and the picture reaches
  // the sink at its own size.
  kit::media::CaptureSession session(source, source->devices().front());
  session.setPreviewSink(sink);
  session.startRunning();
  ASSERT_TRUE(pumpUntil([&] { return !sink->frames.empty(); }));
  const kit::Image& shown = sink->frames.front();
  ASSERT_EQ(shown.widthPx(), kPictureSize.width);
  // The top byte of each pixel is dropped before the colour is compared.
  EXPECT_TRUE(near(shown.pixel(8, 24) & 0xFFFFFF, 0xFF0000));
  EXPECT_TRUE(near(shown.pixel(56, 24) & 0xFFFFFF, 0x0000FF));
  session.stopRunning();
}

}  // namespace
