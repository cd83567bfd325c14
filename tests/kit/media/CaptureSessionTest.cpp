/*
 * Drives CaptureSession end to end against the fixture's test camera source, in virtual time. Each
 * test makes a session for the device selectCamera picks, gives it a RecordingSink as its preview
 * and starts it. It then advances the main run loop and pumps until frames or states appear. The
 * picture is a known pattern of colour bars and a moving white square, so pixels read at
 * fractional positions can be compared with barColor and squareLeft. Photo and movie outputs wrap
 * a session and report through a completion that holds an optional error string; FFmpeg reads the
 * movies back to check their size.
 */
#include "kit/media/CaptureSession.h"

#include <gtest/gtest.h>

#include "kit/media/CameraSelection.h"
#include "kit/media/CameraSources.h"
#include "kit/media/CaptureMovieOutput.h"
#include "kit/media/CapturePhotoOutput.h"
#include "kit/media/FfmpegApi.h"
#include "kit/media/FfmpegLibrary.h"
#include "kit/media/TestCameraPicture.h"
#include "kit/media/V4l2CameraSource.h"
#include "tests/kit/media/CameraFixture.h"
#include "tests/support/TempDir.h"

namespace {

using kit::media::CameraPosition;
using kit::media::CaptureSession;
namespace picture = kit::media::test_camera_picture;

class CaptureSessionTest : public CameraTest {
 protected:
  // Sets the sink before starting, so every frame the session delivers reaches it. The session is
  // returned still in the starting state; it moves to running only once a picture has arrived.
  std::shared_ptr<CaptureSession> start(CameraPosition position,
                                        std::shared_ptr<RecordingSink> sink) {
    auto device = kit::media::selectCamera(source_->devices(), position);
    EXPECT_TRUE(device);
    auto session = std::make_shared<CaptureSession>(source_, *device);
    session->setPreviewSink(sink);
    session->startRunning();
    return session;
  }

  /// The pixel of the last picture at a point given as a fraction of its size.
  static std::uint32_t pixelAt(const kit::Image& image, double fx, double fy) {
    // The fractions are scaled and then truncated to whole pixels. For example, fx 0.5 on a width
    // of 120 reads column 60.
    return image.pixel(static_cast<int>(fx * image.widthPx()),
                       static_cast<int>(fy * image.heightPx()));
  }

  // The default preview for tests. It keeps each delivered frame in frames and counts clears.
  std::shared_ptr<RecordingSink> sink_ = std::make_shared<RecordingSink>();
};

TEST_F(CaptureSessionTest, ShowsTheTestPictureAtThePreviewsSize) {
  auto session = start(CameraPosition::front, sink_);
  EXPECT_EQ(session->state(), CaptureSession::State::starting);
  // The session leaves starting only after the first picture reaches the sink.
  ASSERT_TRUE(pumpUntil([&] { return sink_->frames.size() >= 1; }));
  EXPECT_EQ(session->state(), CaptureSession::State::running);
  // The first picture comes at the camera's size; later ones at the preview's.
  kit::RunLoop::main().advance(0.1);
  ASSERT_TRUE(pumpUntil([&] { return sink_->frames.size() >= 2; }));
  const kit::Image& shown = sink_->frames.back();
  // 120 by 160 is the preview's size, not kSize, the camera's picture size.
  EXPECT_EQ(shown.widthPx(), 120);
  EXPECT_EQ(shown.heightPx(), 160);
  // Each bar is read at its centre column, (bar + 0.5) / kBarCount of the width, and a fifth of
  // the way down. If kBarCount were 8, bar 0 would be read at 1/16 of the width.
  for (int bar = 0; bar < picture::kBarCount; ++bar) {
    EXPECT_EQ(pixelAt(shown, (bar + 0.5) / picture::kBarCount, 0.2),
              picture::barColor(CameraPosition::front, bar))
        << "bar " << bar;
  }
}

TEST_F(CaptureSessionTest, ThePictureMovesWithVirtualTime) {
  auto session = start(CameraPosition::back, sink_);
  // The square's centre row, at its place at t = 0 (left edge) and at t = 1 (middle).
  const double squareRow = (picture::kSize.height * 5.0 / 6) / picture::kSize.height;
  const auto squareAt = [&](double seconds) {
    // The column of the square's centre as a fraction of the width: its left edge from squareLeft
    // plus half its side.
    return (picture::squareLeft(seconds) + picture::kSquareSide / 2.0) / picture::kSize.width;
  };
  ASSERT_TRUE(pumpUntil([&] { return !sink_->frames.empty(); }));
  // The square shows as 0xFFFFFFFF. A point near the left edge shows the first bar in the back
  // camera's colours.
  EXPECT_EQ(pixelAt(sink_->frames.back(), squareAt(0), squareRow), 0xFFFFFFFFu);
  EXPECT_EQ(pixelAt(sink_->frames.back(), 0.02, 0.2), picture::barColor(CameraPosition::back, 0));

  // After one second of virtual time, pumping waits for a frame with the square at its t = 1
  // place. Its t = 0 place must then no longer read as the square's colour.
  kit::RunLoop::main().advance(1.0);
  ASSERT_TRUE(pumpUntil(
      [&] { return pixelAt(sink_->frames.back(), squareAt(1), squareRow) == 0xFFFFFFFFu; }));
  EXPECT_NE(pixelAt(sink_->frames.back(), squareAt(0), squareRow), 0xFFFFFFFFu);
}

TEST_F(CaptureSessionTest, AnUnpluggedCameraKeepsItsLastPicture) {
  auto session = start(CameraPosition::front, sink_);
  ASSERT_TRUE(pumpUntil([&] { return !sink_->frames.empty(); }));
  // Unplugging ends the session in the lost state, with a log line that gives the reason.
  source_->unplug(kit::media::TestCameraSource::kFrontId);
  ASSERT_TRUE(pumpUntil([&] { return session->state() == CaptureSession::State::lost; }));
  EXPECT_TRUE(logged("Camera Test Camera (front) stopped: Test Camera (front) was unplugged"));
  EXPECT_FALSE(session->isRunning());
  // Advancing time, waiting for queued work and running due tasks must add no frame. The sink must
  // also see no clear, so the last picture stays on show.
  const std::size_t shown = sink_->frames.size();
  kit::RunLoop::main().advance(1.0);
  kit::RunLoop::main().waitForQueued(0.05);
  kit::RunLoop::main().runDue();
  EXPECT_EQ(sink_->frames.size(), shown);
  EXPECT_EQ(sink_->clears, 0);  // frozen, not blanked
  // Only one device is still listed after the unplug.
  EXPECT_EQ(source_->devices().size(), 1u);
}

TEST_F(CaptureSessionTest, ACameraThatCannotBeOpenedSaysWhy) {
  // The open error is set before starting, so the session goes from starting to failed without
  // delivering a frame. The reason set here appears at the end of the log line.
  source_->setOpenError(kit::media::TestCameraSource::kBackId, "Permission denied");
  auto session = start(CameraPosition::back, sink_);
  ASSERT_TRUE(pumpUntil([&] { return session->state() == CaptureSession::State::failed; }));
  EXPECT_TRUE(logged("Cannot open camera Test Camera (back): Permission denied"));
  EXPECT_TRUE(sink_->frames.empty());
}

TEST_F(CaptureSessionTest, NothingArrivesOnceStoppedOrWhenThePreviewIsGone) {
  auto session = start(CameraPosition::front, sink_);
  ASSERT_TRUE(pumpUntil([&] { return !sink_->frames.empty(); }));
  // stopRunning reaches stopped at once, without pumping.
  session->stopRunning();
  EXPECT_EQ(session->state(), CaptureSession::State::stopped);
  const std::size_t shown = sink_->frames.size();
  kit::RunLoop::main().advance(1.0);
  kit::RunLoop::main().runDue();
  EXPECT_EQ(sink_->frames.size(), shown);

  // A preview released while the camera runs just stops receiving.
  auto other = std::make_shared<RecordingSink>();
  auto running = start(CameraPosition::back, other);
  // The test drops its only reference to the sink while the back camera runs. framesDelivered
  // stays at 0 however much time passes.
  other.reset();
  kit::RunLoop::main().advance(0.5);
  kit::RunLoop::main().waitForQueued(0.2);
  kit::RunLoop::main().runDue();
  EXPECT_EQ(running->framesDelivered(), 0);
}

TEST_F(CaptureSessionTest, APhotoIsTheNextPictureAtFullSize) {
  test_support::TempDir folder("quibo-camera");
  auto session = start(CameraPosition::front, sink_);
  kit::media::CapturePhotoOutput output(session);
  output.setHighResolutionCaptureEnabled(true);
  // The outer optional is set once the completion has run; the inner one holds the error text, or
  // nullopt on success.
  std::optional<std::optional<std::string>> result;
  output.capturePhoto(folder.path() / "photo.png", [&](auto error) { result = error; });
  ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
  // The error is printed only if the expectation fails.
  EXPECT_FALSE(*result) << **result;
  auto photo = kit::Image::fromFile(folder.path() / "photo.png");
  ASSERT_TRUE(photo);
  // With high-resolution capture on, the photo has the camera's full kSize, not the preview's
  // size. Pixel (2, 2) lies in the first bar.
  EXPECT_EQ(photo->widthPx(), picture::kSize.width);
  EXPECT_EQ(photo->heightPx(), picture::kSize.height);
  EXPECT_EQ(photo->pixel(2, 2), picture::barColor(CameraPosition::front, 0));

  // A photo asked for when the camera has stopped fails, and writes nothing.
  session->stopRunning();
  output.capturePhoto(folder.path() / "late.png", [&](auto error) { result = error; });
  // The late request's completion must already have run here, with no pumping, and must carry an
  // error.
  ASSERT_TRUE(*result);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "late.png"));
}

/// The size of the first video stream of `file`, read back with FFmpeg; empty when none.
kit::PixelSize videoSizeOf(const std::filesystem::path& file) {
  // Returns an empty size when the FFmpeg API is unavailable or the file cannot be opened. An
  // input that was opened is closed before returning, whether or not a stream was found.
  const kit::media::FfmpegApi* ff = kit::media::FfmpegLibrary::api();
  if (!ff) return {};
  AVFormatContext* format = nullptr;
  if (ff->avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) return {};
  kit::PixelSize size;
  if (ff->avformat_find_stream_info(format, nullptr) >= 0) {
    // A negative index means there is no video stream, and the size stays empty.
    const int index = ff->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index >= 0) {
      size = {format->streams[index]->codecpar->width, format->streams[index]->codecpar->height};
    }
  }
  ff->avformat_close_input(&format);
  return size;
}

TEST_F(CaptureSessionTest, AShortMovieIsRecordedToAFile) {
  test_support::TempDir folder("quibo-camera");
  auto session = start(CameraPosition::front, sink_);
  ASSERT_TRUE(pumpUntil([&] { return !sink_->frames.empty(); }));
  kit::media::CaptureMovieOutput output(session);
  std::optional<std::optional<std::string>> result;
  const auto movie = folder.path() / "clip.mp4";
  // Asks for 1.0 second. The loop then feeds just over that, 12 steps of 0.1 s each, and stops
  // early once the completion has run.
  output.startRecording(movie, 1.0, [&](auto error) { result = error; });
  EXPECT_TRUE(output.isRecording());
  // A second and a bit of pictures, a tenth of a second apart.
  for (int step = 0; step < 12 && !result; ++step) {
    const int shown = session->framesDelivered();
    kit::RunLoop::main().advance(0.1);
    // Each step waits for a new frame or for the recording to end.
    ASSERT_TRUE(pumpUntil([&] { return session->framesDelivered() > shown || result; }));
  }
  ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
  ASSERT_FALSE(*result) << **result;
  EXPECT_FALSE(output.isRecording());
  EXPECT_EQ(videoSizeOf(movie), picture::kSize);
  // Only the finished movie is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);  // no partial file left beside it

  // Stopped before any picture came: an error, and no file.
  kit::media::CaptureMovieOutput early(session);
  // After the stop the completion must carry an error. The pump waits for a set inner value,
  // because result still holds the earlier success.
  early.startRecording(folder.path() / "empty.mp4", 5, [&](auto error) { result = error; });
  early.stopRecording();
  ASSERT_TRUE(pumpUntil([&] { return result.has_value() && *result; }));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "empty.mp4"));
}

TEST_F(CaptureSessionTest, AMovieEndsWithItsCamera) {
  test_support::TempDir folder("quibo-camera");
  auto session = start(CameraPosition::back, sink_);
  ASSERT_TRUE(pumpUntil([&] { return !sink_->frames.empty(); }));
  kit::media::CaptureMovieOutput output(session);
  std::optional<std::optional<std::string>> result;
  // Ten seconds is longer than the test runs, so the recording's end comes from the unplug.
  output.startRecording(folder.path() / "cut.mp4", 10, [&](auto error) { result = error; });
  kit::RunLoop::main().advance(0.2);
  ASSERT_TRUE(pumpUntil([&] { return sink_->frames.size() >= 2; }));
  source_->unplug(kit::media::TestCameraSource::kBackId);
  ASSERT_TRUE(pumpUntil([&] { return result.has_value(); }));
  EXPECT_FALSE(*result);  // what was recorded is kept
  EXPECT_EQ(videoSizeOf(folder.path() / "cut.mp4"), picture::kSize);
}

TEST_F(CaptureSessionTest, V4l2FindsNoCameraWhereThereIsNone) {
  test_support::TempDir folder("quibo-dev");
  // Not a device: a plain file by a video node's name, and a folder.
  std::ofstream(folder.path() / "video0") << "not a camera";
  std::filesystem::create_directory(folder.path() / "video1");
  // Both a folder with no devices and a folder that does not exist give an empty list.
  EXPECT_TRUE(kit::media::V4l2CameraSource(folder.path()).devices().empty());
  EXPECT_TRUE(kit::media::V4l2CameraSource(folder.path() / "missing").devices().empty());
  // Opening a node that is not there fails with the reason, no crash.
  auto opened = kit::media::V4l2CameraSource(folder.path())
                    .open({(folder.path() / "video7").string(), "gone", {}});
  // open returns a variant, and the string alternative carries the reason it failed.
  EXPECT_TRUE(std::holds_alternative<std::string>(opened));
}

TEST_F(CaptureSessionTest, TheSourceIsChosenByCodeThenEnvironment) {
  // A source set in code is returned as it is; passing nullptr clears it, so the QUIBO_CAMERA
  // variable decides.
  kit::media::CameraSources::setCurrent(source_);
  EXPECT_EQ(kit::media::CameraSources::current(), source_);
  kit::media::CameraSources::setCurrent(nullptr);
  setenv("QUIBO_CAMERA", "none", 1);
  EXPECT_EQ(kit::media::CameraSources::current()->name(), "none");
  EXPECT_TRUE(kit::media::CameraSources::current()->devices().empty());
  setenv("QUIBO_CAMERA", "test", 1);
  EXPECT_EQ(kit::media::CameraSources::current()->name(), "test");
  // While the variable is unchanged, repeated calls return the same source object.
  EXPECT_EQ(kit::media::CameraSources::current(), kit::media::CameraSources::current());
  setenv("QUIBO_CAMERA", "bogus", 1);
  // An unknown value falls back to the system source and logs one line.
  EXPECT_EQ(kit::media::CameraSources::current()->name(), "system");
  EXPECT_TRUE(logged("Unknown camera source \"bogus\"; using the system's cameras"));
  unsetenv("QUIBO_CAMERA");
}

}  // namespace
