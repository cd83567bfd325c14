/*
 * Tests AAImagePicker over an EditorTest screen: which actions its sheet offers for given options
 * and cameras, how it sets up its one image picker for each source, and what didGetPhoto,
 * didGetVideo, didCancel and didDeny receive. Each camera setup is chosen with
 * CameraSources::setCurrent: the test camera, none, or a SystemCameraSource that wraps a blocking
 * source. Library picks are fed in with finishPicking on the picker's own controller, and time is
 * then advanced so the dismissals and callbacks run. A last test calls AAResize directly in its
 * width and scale modes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editors/AAImagePicker.h"
#include "editors/AAResizer.h"
#include "kit/foundation/Console.h"
#include "kit/media/CameraSources.h"
#include "kit/media/SystemCameraSource.h"
#include "kit/media/TestCameraSource.h"
#include "kit/systemui/CameraCaptureVC.h"
#include "kit/systemui/PhotoGridVC.h"
#include "kit/systemui/SquareCropVC.h"
#include "tests/editors/EditorFixture.h"
#include "tests/kit/media/BlockingCameraSource.h"
#include "tests/kit/media/CameraFixture.h"

namespace {

using kit::ImagePickerSourceType;

class ImagePickerTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    show<kit::ViewController>("QBImportTVC");  // any screen to present over
  }
  void withCamera(bool camera) {
    // withCamera(false) sets no camera source at all.
    kit::media::CameraSources::setCurrent(camera ? kit::media::CameraSources::named("test")
                                                 : nullptr);
  }
  // sheetFor returns the titles seen half a time unit after presenting. When an alert is on top,
  // it then taps the options' own cancel text, so the next present starts from a closed sheet.
  std::vector<std::string> sheetFor(const AAImagePickerOptions& options) {
    picker_->present(options);
    advance(0.5);
    auto titles = actionTitles();
    if (alertOnTop()) selectAction(options.cancelText);
    return titles;
  }
  kit::ImagePickerController* shownPicker() {
    return dynamic_cast<kit::ImagePickerController*>(kit::topMostViewController());
  }
  /// Presents the sheet and takes "Take Photo": the camera step shown, or null.
  kit::CameraCaptureVC* openCameraStep(const AAImagePickerOptions& options) {
    picker_->present(options);
    advance(0.5);
    selectAction("Take Photo");
    auto* picker = shownPicker();
    // This returns null when no picker is on top, or when the picker's top controller is not the
    // camera step.
    return picker ? dynamic_cast<kit::CameraCaptureVC*>(picker->topViewController()) : nullptr;
  }

  std::shared_ptr<AAImagePicker> picker_ = AAImagePicker::make();
};

TEST_F(ImagePickerTest, TheSheetOffersTheSourcesInOrder) {
  struct Case {
    const char* what;
    bool camera;
    std::function<void(AAImagePickerOptions&)> change;
    std::vector<std::string> titles;
  };
  // Each case starts from default options and applies one change. The camera actions appear only
  // with a camera and only when allowed, always before the library, and Cancel comes last.
  const std::vector<Case> cases = {
      {"defaults",
       true,
       [](auto&) {},
       {"Take Photo", "Take Video", "Choose From Library", "Cancel"}},
      {"videos only (the video messages)",
       true,
       [](auto& o) { o.allowsPhoto = false; },
       {"Take Video", "Choose From Library", "Cancel"}},
      {"no camera wanted (the wallpapers)",
       true,
       [](auto& o) { o.allowsTake = false; },
       {"Choose From Library", "Cancel"}},
      {"no camera on the device", false, [](auto&) {}, {"Choose From Library", "Cancel"}},
      {"localized texts",
       true,
       [](auto& o) {
         // The custom texts replace the titles. cancelText also has to match, so that sheetFor can
         // close the sheet.
         o.takePhotoText = "Foto";
         o.allowsVideo = false;
         o.chooseFromLibraryText = "Fotos";
         o.cancelText = "Abbrechen";
       },
       {"Foto", "Fotos", "Abbrechen"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    withCamera(c.camera);
    AAImagePickerOptions options;
    c.change(options);
    EXPECT_EQ(sheetFor(options), c.titles);
  }
}

// The system's cameras are behind the Camera portal or PipeWire, whose listing can wait
// for seconds: the sheet opens at once with what is known (before any listing, whether
// the device shows a way to a camera), and a listing started then tells the next sheet.
TEST_F(ImagePickerTest, TheSheetOpensAtOnceWhileTheCamerasAreListed) {
  auto cameras = std::make_shared<kit::media::TestCameraSource>();
  // With both test cameras unplugged, the finished listing finds no camera.
  cameras->unplug(kit::media::TestCameraSource::kFrontId);
  cameras->unplug(kit::media::TestCameraSource::kBackId);
  auto blocking = std::make_shared<camera_test::BlockingCameraSource>(cameras);
  kit::media::CameraSources::setCurrent(std::make_shared<kit::media::SystemCameraSource>(
      std::vector<std::shared_ptr<kit::media::CameraSource>>{blocking}));

  const std::vector<std::string> withCamera = {"Take Photo", "Take Video", "Choose From Library",
                                               "Cancel"};
  // Before any listing is known, the sheet shows the camera actions, and opening it starts a
  // listing that BlockingCameraSource holds until release.
  EXPECT_EQ(sheetFor({}), withCamera);
  ASSERT_TRUE(blocking->waitUntilStarted(1));
  EXPECT_EQ(sheetFor({}), withCamera);  // still listing: the same answer, no second listing
  EXPECT_EQ(blocking->finished(), 0);
  EXPECT_EQ(blocking->started(), 1);

  blocking->release();
  ASSERT_TRUE(camera_test::pumpUntil([&] { return blocking->finished() == 1; }));
  ASSERT_TRUE(camera_test::pumpUntil([&] {
    return kit::media::CameraSources::current()->knownDevices().has_value();
  }));
  // Once knownDevices holds the empty listing, only the library and Cancel remain.
  EXPECT_EQ(sheetFor({}), (std::vector<std::string>{"Choose From Library", "Cancel"}));
  // The check lists again while it finds no camera: let the last listing answer.
  bool answered = false;
  kit::media::CameraSources::current()->listDevices([&](auto) { answered = true; });
  ASSERT_TRUE(camera_test::pumpUntil([&] { return answered; }));
}

// A device with one camera, on the front (as a laptop's webcam counts): the picker's rear
// default opens that camera rather than nothing, and the switch keeps it.
TEST_F(ImagePickerTest, TheCameraStepOpensTheOnlyCameraWhateverSideWasAsked) {
  auto cameras = std::make_shared<kit::media::TestCameraSource>();
  cameras->unplug(kit::media::TestCameraSource::kBackId);
  kit::media::CameraSources::setCurrent(cameras);
  // With only the front camera plugged in, rear is reported unavailable, yet the default request
  // still opens the front camera.
  EXPECT_FALSE(
      kit::ImagePickerController::isCameraDeviceAvailable(kit::ImagePickerCameraDevice::rear));
  auto* camera = openCameraStep({});
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera->session(), nullptr);
  EXPECT_EQ(camera->session()->device().id, kit::media::TestCameraSource::kFrontId);
  camera->switchCamera();  // nothing on the other side: the same camera again
  ASSERT_NE(camera->session(), nullptr);
  EXPECT_EQ(camera->session()->device().id, kit::media::TestCameraSource::kFrontId);
}

TEST_F(ImagePickerTest, TheViewActionComesLastAndOnlyWithItsCallback) {
  int viewed = 0;
  // There is no View action while viewImageCallback is unset.
  EXPECT_EQ(sheetFor({}), (std::vector<std::string>{"Choose From Library", "Cancel"}));
  picker_->viewImageCallback = [&] { ++viewed; };
  // Once the callback is set, View comes after Cancel.
  EXPECT_EQ(sheetFor({}), (std::vector<std::string>{"Choose From Library", "Cancel", "View"}));
  AAImagePickerOptions noView;
  noView.allowView = false;
  EXPECT_EQ(sheetFor(noView), (std::vector<std::string>{"Choose From Library", "Cancel"}));
  picker_->present(AAImagePickerOptions{});
  advance(0.5);
  selectAction("View");
  // Tapping View calls the callback exactly once.
  EXPECT_EQ(viewed, 1);
}

TEST_F(ImagePickerTest, NothingShowsWhenNoSourceIsOffered) {
  int cancelled = 0;
  picker_->didCancel = [&] { ++cancelled; };
  AAImagePickerOptions options;
  options.allowsTake = false;
  options.allowsSelectFromLibrary = false;
  picker_->present(options);
  advance(0.5);
  // With neither taking nor the library allowed, present shows no sheet and does not call
  // didCancel.
  EXPECT_EQ(alertOnTop(), nullptr);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(ImagePickerTest, CancellingTheSheetOrThePickerTellsWhichOne) {
  int cancelled = 0;
  int denied = 0;
  picker_->didCancel = [&] { ++cancelled; };
  picker_->didDeny = [&] { ++denied; };
  picker_->present();
  advance(0.5);
  selectAction("Cancel");
  // Cancel on the sheet calls didCancel only.
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(denied, 0);

  picker_->present();
  advance(0.5);
  selectAction("Choose From Library");
  ASSERT_NE(shownPicker(), nullptr);
  EXPECT_EQ(shownPicker(), picker_->imagePicker().get());
  // Cancelling the picker itself calls didDeny, leaves didCancel at 1, and closes the picker.
  shownPicker()->cancel();
  advance(1);
  EXPECT_EQ(denied, 1);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(shownPicker(), nullptr);
}

TEST_F(ImagePickerTest, ThePickerIsMadeOnceAndSetUpForEachSource) {
  withCamera(true);
  auto first = picker_->imagePicker();
  // allowsEditing starts out true; presenting for a video source turns it off.
  EXPECT_TRUE(first->allowsEditing);
  AAImagePickerOptions options;
  options.allowsPhoto = false;
  options.defaultsToFrontCamera = true;
  picker_->present(options);
  advance(0.5);
  selectAction("Take Video");
  auto* picker = shownPicker();
  // The same controller object is reused, set up for front-camera video of movies only.
  ASSERT_EQ(picker, first.get());
  EXPECT_EQ(picker->sourceType, ImagePickerSourceType::camera);
  EXPECT_EQ(picker->cameraCaptureMode, kit::ImagePickerCameraCaptureMode::video);
  EXPECT_EQ(picker->cameraDevice, kit::ImagePickerCameraDevice::front);
  EXPECT_FALSE(picker->allowsEditing);
  EXPECT_EQ(picker->mediaTypes, std::vector<kit::PickedMediaType>{kit::PickedMediaType::movie});
  EXPECT_NE(dynamic_cast<kit::CameraCaptureVC*>(picker->topViewController()), nullptr);
  picker->cancel();
  advance(1);
}

TEST_F(ImagePickerTest, APickedPhotoComesEditedAndResizedAsAsked) {
  const auto original = kit::Image::filled(1000, 500, 0xFF112233);
  const auto edited = kit::Image::filled(400, 400, 0xFF445566);
  struct Case {
    const char* what;
    std::optional<kit::Image> edit;
    std::optional<double> width;
    std::optional<double> scale;
    kit::Size size;
  };
  // Width 300 keeps the 2:1 shape of 1000x500, giving 300x150. Scale 0.5 gives 500x250. When both
  // are set the scale is used, and an edited image is delivered in place of the original.
  const std::vector<Case> cases = {
      {"as picked", std::nullopt, std::nullopt, std::nullopt, {1000, 500}},
      {"edited", edited, std::nullopt, std::nullopt, {400, 400}},
      {"by width", std::nullopt, 300, std::nullopt, {300, 150}},
      {"by scale", std::nullopt, std::nullopt, 0.5, {500, 250}},
      {"scale wins over width", std::nullopt, 300, 0.5, {500, 250}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<kit::Image> delivered;
    std::filesystem::path url("unset");
    picker_->didGetPhoto = [&](const kit::Image& photo, const std::filesystem::path& at) {
      delivered = photo;
      url = at;
    };
    AAImagePickerOptions options;
    options.resizeWidth = c.width;
    options.resizeScale = c.scale;
    picker_->present(options);
    advance(0.5);
    selectAction("Choose From Library");
    // The pick carries the media type, the original, the edited image and a path, and here the
    // path is empty.
    picker_->imagePicker()->finishPicking({kit::PickedMediaType::image, original, c.edit, {}});
    advance(1);
    ASSERT_TRUE(delivered);
    EXPECT_EQ(delivered->size(), c.size);
    // A photo is delivered with an empty path.
    EXPECT_TRUE(url.empty());
    EXPECT_EQ(shownPicker(), nullptr);
  }
}

TEST_F(ImagePickerTest, APickedItemWithoutAPictureCancelsAndLeavesThePickerOpen) {
  int cancelled = 0;
  int photos = 0;
  picker_->didCancel = [&] { ++cancelled; };
  picker_->didGetPhoto = [&](const kit::Image&, const std::filesystem::path&) { ++photos; };
  picker_->present();
  advance(0.5);
  selectAction("Choose From Library");
  // An image pick with neither an original nor an edited picture calls didCancel, and the picker
  // stays on screen.
  picker_->imagePicker()->finishPicking({kit::PickedMediaType::image, {}, {}, {}});
  advance(1);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(photos, 0);
  EXPECT_NE(shownPicker(), nullptr);
}

TEST_F(ImagePickerTest, APickedVideoComesWithItsFirstFrameOrAConsoleLine) {
  std::optional<kit::Image> thumbnail;
  std::filesystem::path url;
  int videos = 0;
  picker_->didGetVideo = [&](const std::optional<kit::Image>& frame,
                             const std::filesystem::path& at) {
    ++videos;
    thumbnail = frame;
    url = at;
  };
  const std::filesystem::path clip = std::filesystem::path(QUIBO_TEST_DATA) / "clip.mp4";
  const auto broken = folder_.path() / "broken.mp4";
  // A text file with an .mp4 name is used as an unreadable video.
  std::ofstream(broken) << "not a video";
  for (const auto& file : {clip, broken}) {
    SCOPED_TRACE(file.filename().string());
    kit::console::clearCaptured();
    picker_->present();
    advance(0.5);
    selectAction("Choose From Library");
    picker_->imagePicker()->finishPicking({kit::PickedMediaType::movie, {}, {}, file});
    advance(1);
    EXPECT_EQ(url, file);
    // The clip comes with a thumbnail. The broken file comes with none but still reaches
    // didGetVideo with its path, and it logs a line starting with kThumbnailErrorPrefix.
    EXPECT_EQ(thumbnail.has_value(), file == clip);
    const auto lines = kit::console::captured();
    const bool logged = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.starts_with(AAImagePicker::kThumbnailErrorPrefix);
    });
    EXPECT_EQ(logged, file == broken);
  }
  EXPECT_EQ(videos, 2);
}

TEST_F(ImagePickerTest, TheCameraTakesAPhotoAndSwitchesBetweenItsCameras) {
  withCamera(true);
  std::optional<kit::Image> delivered;
  picker_->didGetPhoto = [&](const kit::Image& photo, const std::filesystem::path&) {
    delivered = photo;
  };
  AAImagePickerOptions options;
  options.allowsVideo = false;
  auto* camera = openCameraStep(options);
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera->session(), nullptr);
  // The camera step opens on the back camera, and switchCamera moves it to the front.
  EXPECT_EQ(camera->session()->device().location, kit::media::CameraLocation::back);
  camera->switchCamera();
  ASSERT_NE(camera->session(), nullptr);
  EXPECT_EQ(camera->session()->device().location, kit::media::CameraLocation::front);
  // The shutter is pressed only after the session has delivered at least one frame.
  ASSERT_TRUE(camera_test::pumpUntil([&] { return camera->session()->framesDelivered() > 0; }));
  camera->pressShutter();
  // The test camera draws its next picture when virtual time moves on.
  ASSERT_TRUE(camera_test::pumpUntil([&] {
    advance(0.05);
    return delivered.has_value();
  }));
  EXPECT_GT(delivered->widthPx(), 0);
  advance(1);
  // After delivering the photo, the picker closes itself.
  EXPECT_EQ(shownPicker(), nullptr);
}

TEST(AAResizerTest, WidthAndScaleGiveTheDocumentedSizes) {
  // At scale 2.0, 1000x502 pixels is 500x251 points, and the expected sizes below are in points.
  const auto photo = kit::Image::filled(1000, 502, 0xFF000000, 2.0);  // 500 x 251 points
  struct Case {
    AAResizer mode;
    double value;
    kit::Size points;
    double scale;
  };
  // Width 300 gives a height of ceil(300/500*251) = ceil(150.6) = 151. Scale 2 doubles 500x251 to
  // 1000x502 points. In both cases the image scale stays 2.0.
  for (const auto& c : {Case{AAResizer::width, 300, {300, std::ceil(300 / 500.0 * 251)}, 2.0},
                        Case{AAResizer::scale, 2, {1000, 502}, 2.0}}) {
    auto resized = AAResize(photo, c.mode, c.value);
    ASSERT_TRUE(resized);
    EXPECT_NEAR(resized->size().width, c.points.width, 0.5);
    EXPECT_NEAR(resized->size().height, c.points.height, 0.5);
    EXPECT_DOUBLE_EQ(resized->scale(), c.scale);
  }
  // Zero, negative, NaN and 1e9 widths all give no image.
  for (double bad : {0.0, -3.0, std::nan(""), 1e9}) {
    EXPECT_FALSE(AAResize(photo, AAResizer::width, bad)) << bad;
  }
}

}  // namespace
