// The camera tile on the test camera, in virtual time: the picture it shows, the camera
// switch and the on/off button of the pad, and the cameras that are missing, refused or
// unplugged.
#include "call/FLCameraView.h"

#include <gtest/gtest.h>

#include "call/AddShadow.h"
#include "call/QBCameraPadActions.h"
#include "kit/foundation/Console.h"
#include "kit/media/CameraSources.h"
#include "kit/media/SystemCameraSource.h"
#include "kit/media/TestCameraPicture.h"
#include "kit/media/TestCameraSource.h"
#include "kit/ui/ViewRenderer.h"
#include "storyboard/CallPadLayout.h"
#include "tests/call/CallControlsFixture.h"
#include "tests/kit/media/BlockingCameraSource.h"
#include "tests/kit/media/CameraFixture.h"

namespace {

using camera_test::logged;
using camera_test::pumpUntil;
using kit::media::CameraPosition;
using kit::media::TestCameraSource;
namespace picture = kit::media::test_camera_picture;

class FLCameraViewTest : public CallControlsTest {
 protected:
  FLCameraViewTest() {
    kit::console::clearCaptured();
    kit::console::setEcho(false);
    kit::media::CameraSources::setCurrent(source_);
  }
  ~FLCameraViewTest() override {
    kit::media::CameraSources::setCurrent(nullptr);
    kit::console::setEcho(true);
  }

  /// A 90 x 160 tile on the window, as the video screens place it.
  std::shared_ptr<FLCameraView> makeTile() {
    auto tile = kit::make<FLCameraView>(kit::Rect::make(20, 40, 90, 160));
    root_->addSubview(tile);
    layOut();
    return tile;
  }

  /// The pad with the camera actions installed for `screen`'s `tile`; like the video
  /// screens' pads, it has the camera switch where the contacts button was.
  std::shared_ptr<QBViewPad> makePad(const std::shared_ptr<FLCameraView>& tile,
                                     const std::shared_ptr<int>& screen) {
    const kit::Size size = CallPadLayout::padSize();
    auto pad = CallPadLayout::makePad(
        kit::Rect::make((375 - size.width) / 2, 300, size.width, size.height));
    auto contacts = pad->contacts.lock();
    auto switchButton = CallPadLayout::makePadButton("switchCamera", "ic_pad_contacts");
    switchButton->setFrame(contacts->frame());
    contacts->removeFromSuperview();
    pad->addSubview(switchButton);
    pad->switchCamera = switchButton;
    pad->awakeFromNib();
    root_->addSubview(pad);
    installCameraPadActions(*pad, screen, tile);
    layOut();
    return pad;
  }

  void tapButton(const kit::Outlet<QBViewPadButton>& outlet) {
    auto button = outlet.lock()->button.lock();
    tap(button->convertToWindow({button->bounds().width() / 2, button->bounds().height() / 2}));
  }

  /// The tile's pixel at a point given as a fraction of its size (scale 1).
  static std::uint32_t tilePixel(FLCameraView& tile, double fx, double fy) {
    auto pixels = kit::ViewRenderer::snapshot(tile, 1);
    if (!pixels) return 0;
    return pixels->pixel(static_cast<int>(fx * pixels->widthPx()),
                         static_cast<int>(fy * pixels->heightPx()));
  }

  /// Waits until the tile shows `position`'s first colour bar at its top left.
  static bool showsCamera(FLCameraView& tile, CameraPosition position) {
    // The 90 x 160 tile crops the 480 x 640 picture's sides (aspect fill): bar 0 is cut,
    // bar 1 shows at a sixth of the width.
    return pumpUntil(
        [&] { return tilePixel(tile, 1.0 / 6, 0.2) == picture::barColor(position, 1); });
  }

  std::shared_ptr<TestCameraSource> source_ = std::make_shared<TestCameraSource>();
};

TEST_F(FLCameraViewTest, ShowsTheFrontCameraFillingTheTileAndMovingWithTime) {
  auto tile = makeTile();
  ASSERT_TRUE(tile->captureSession);
  EXPECT_EQ(tile->captureSession->device().id, TestCameraSource::kFrontId);
  EXPECT_TRUE(tile->isFrontal);
  ASSERT_TRUE(tile->videoPreviewLayer);
  EXPECT_EQ(tile->videoPreviewLayer->frame(), tile->bounds());
  EXPECT_TRUE(tile->capturePhotoOutput->isHighResolutionCaptureEnabled());
  ASSERT_TRUE(showsCamera(*tile, CameraPosition::front));

  auto before = kit::ViewRenderer::snapshot(*tile, 1);
  advance(1.0);
  ASSERT_TRUE(pumpUntil([&] {
    auto now = kit::ViewRenderer::snapshot(*tile, 1);
    return now && before && now->encodePng() != before->encodePng();
  }));
  // The preview follows every size change of the tile.
  tile->setFrame(kit::Rect::make(0, 0, 375, 667));
  layOut();
  EXPECT_EQ(tile->videoPreviewLayer->frame(), kit::Rect::make(0, 0, 375, 667));
}

TEST_F(FLCameraViewTest, SwitchingTwiceReturnsToTheFirstCamera) {
  auto tile = makeTile();
  auto screen = std::make_shared<int>();
  auto pad = makePad(tile, screen);
  ASSERT_TRUE(showsCamera(*tile, CameraPosition::front));
  tile->videoPreviewLayer->layer().setCornerRadius(12);

  tapButton(pad->switchCamera);
  EXPECT_FALSE(tile->isFrontal);
  EXPECT_EQ(tile->captureSession->device().id, TestCameraSource::kBackId);
  ASSERT_TRUE(showsCamera(*tile, CameraPosition::back));
  EXPECT_EQ(tile->videoPreviewLayer->layer().cornerRadius(), 12);  // still a rounded tile
  EXPECT_EQ(tile->subviews().size(), 1u);  // the old preview went with its session

  tapButton(pad->switchCamera);
  EXPECT_TRUE(tile->isFrontal);
  EXPECT_EQ(tile->captureSession->device().id, TestCameraSource::kFrontId);
  ASSERT_TRUE(showsCamera(*tile, CameraPosition::front));
  EXPECT_EQ(source_->openCount(), 3);
}

TEST_F(FLCameraViewTest, TheCameraButtonHidesTheTileWithoutANewSetUp) {
  auto tile = makeTile();
  auto screen = std::make_shared<int>();
  auto pad = makePad(tile, screen);
  ASSERT_TRUE(showsCamera(*tile, CameraPosition::front));
  auto session = tile->captureSession;
  pad->faceTime.lock()->setSelected(true);  // the screen shows the camera as on

  tapButton(pad->faceTime);
  EXPECT_TRUE(tile->isHidden());
  EXPECT_TRUE(session->isRunning());  // nothing stops while hidden
  tapButton(pad->faceTime);
  EXPECT_FALSE(tile->isHidden());
  EXPECT_EQ(tile->captureSession, session);
  EXPECT_EQ(source_->openCount(), 1);
  ASSERT_TRUE(showsCamera(*tile, CameraPosition::front));
}

TEST_F(FLCameraViewTest, PadActionsDoNothingOnceTheScreenIsGone) {
  auto tile = makeTile();
  auto screen = std::make_shared<int>();
  auto pad = makePad(tile, screen);
  ASSERT_TRUE(showsCamera(*tile, CameraPosition::front));
  screen.reset();
  tapButton(pad->switchCamera);
  pad->faceTime.lock()->setSelected(true);
  tapButton(pad->faceTime);
  EXPECT_TRUE(tile->isFrontal);
  EXPECT_FALSE(tile->isHidden());
  EXPECT_EQ(source_->openCount(), 1);
}

TEST_F(FLCameraViewTest, NoCameraLeavesAnEmptyTile) {
  kit::media::CameraSources::setCurrent(kit::media::CameraSources::named("none"));
  auto tile = makeTile();
  EXPECT_TRUE(logged("No video device found"));
  EXPECT_FALSE(tile->captureSession);
  EXPECT_FALSE(tile->videoPreviewLayer);
  // A switch finds nothing either, and says so again.
  kit::console::clearCaptured();
  tile->switchCamera();
  EXPECT_TRUE(logged("No video device found"));
  EXPECT_FALSE(tile->captureSession);
}

TEST_F(FLCameraViewTest, ACameraThatCannotBeOpenedLeavesTheTileEmpty) {
  source_->setOpenError(TestCameraSource::kFrontId, "Device or resource busy");
  auto tile = makeTile();
  ASSERT_TRUE(pumpUntil(
      [&] { return logged("Cannot open camera Test Camera (front): Device or resource busy"); }));
  EXPECT_FALSE(tile->videoPreviewLayer->currentVideoFrame());
  EXPECT_FALSE(tile->captureSession->isRunning());
}

TEST_F(FLCameraViewTest, AnUnpluggedCameraFreezesTheTileAndASwitchStillWorks) {
  auto tile = makeTile();
  ASSERT_TRUE(showsCamera(*tile, CameraPosition::front));
  source_->unplug(TestCameraSource::kFrontId);
  ASSERT_TRUE(pumpUntil([&] { return !tile->captureSession->isRunning(); }));
  advance(1.0);
  kit::RunLoop::main().runDue();
  EXPECT_EQ(tilePixel(*tile, 1.0 / 6, 0.2), picture::barColor(CameraPosition::front, 1));

  tile->switchCamera();  // to the back camera, still there
  ASSERT_TRUE(showsCamera(*tile, CameraPosition::back));
  kit::console::clearCaptured();
  tile->switchCamera();  // the front one is gone: the back camera's last picture stays
  EXPECT_TRUE(logged("No video device found"));
  EXPECT_EQ(tilePixel(*tile, 1.0 / 6, 0.2), picture::barColor(CameraPosition::back, 1));
  advance(0.5);
  kit::RunLoop::main().runDue();
}

TEST_F(FLCameraViewTest, ATileReleasedWhileItsCameraStartsIsNoFault) {
  auto tile = makeTile();
  tile->removeFromSuperview();
  tile.reset();
  advance(0.5);
  kit::RunLoop::main().waitForQueued(0.2);  // anything the worker still sent is dropped
  kit::RunLoop::main().runDue();
}

// The system's cameras listed slowly (the Camera portal waiting for the user's answer):
// the tile waits without holding up the screen, and the camera starts once they come.
class FLCameraViewSlowListingTest : public FLCameraViewTest {
 protected:
  FLCameraViewSlowListingTest() {
    kit::media::CameraSources::setCurrent(std::make_shared<kit::media::SystemCameraSource>(
        std::vector<std::shared_ptr<kit::media::CameraSource>>{blocking_}));
  }

  /// Runs the main loop until every listing asked so far has answered: a listing asked
  /// now shares the one on its way and answers with it, after the others.
  void waitForTheListing() {
    bool answered = false;
    kit::media::CameraSources::current()->listDevices(
        [&](std::vector<kit::media::CameraDevice>) { answered = true; });
    ASSERT_TRUE(pumpUntil([&] { return answered; }));
  }

  std::shared_ptr<camera_test::BlockingCameraSource> blocking_ =
      std::make_shared<camera_test::BlockingCameraSource>(source_);
};

TEST_F(FLCameraViewSlowListingTest, TheScreenGoesOnWhileTheCamerasAreListed) {
  auto tile = makeTile();
  ASSERT_TRUE(blocking_->waitUntilStarted(1));
  EXPECT_FALSE(tile->captureSession);
  EXPECT_FALSE(tile->videoPreviewLayer);
  bool fired = false;
  kit::RunLoop::main().after(0.5, [&] { fired = true; });
  advance(1.0);
  EXPECT_TRUE(fired);

  blocking_->release();
  ASSERT_TRUE(pumpUntil([&] { return tile->captureSession != nullptr; }));
  EXPECT_EQ(tile->captureSession->device().id, TestCameraSource::kFrontId);
  ASSERT_TRUE(showsCamera(*tile, CameraPosition::front));
  EXPECT_FALSE(logged("No video device found"));
}

// Switches pressed while the cameras are listed: the camera the last one chose opens,
// once, from one listing.
TEST_F(FLCameraViewSlowListingTest, SwitchesWhileListingOpenTheLastChoiceOnly) {
  const struct {
    int switches;
    const char* opened;
    CameraPosition shown;
  } cases[] = {{1, TestCameraSource::kBackId, CameraPosition::back},
               {2, TestCameraSource::kFrontId, CameraPosition::front}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.switches);
    auto cameras = std::make_shared<TestCameraSource>();
    auto blocking = std::make_shared<camera_test::BlockingCameraSource>(cameras);
    kit::media::CameraSources::setCurrent(std::make_shared<kit::media::SystemCameraSource>(
        std::vector<std::shared_ptr<kit::media::CameraSource>>{blocking}));
    auto tile = makeTile();
    auto screen = std::make_shared<int>();
    auto pad = makePad(tile, screen);
    for (int i = 0; i < c.switches; ++i) tapButton(pad->switchCamera);
    ASSERT_TRUE(blocking->waitUntilStarted(1));
    blocking->release();
    waitForTheListing();
    ASSERT_TRUE(tile->captureSession);
    EXPECT_EQ(tile->captureSession->device().id, c.opened);
    ASSERT_TRUE(showsCamera(*tile, c.shown));
    EXPECT_EQ(cameras->openCount(), 1);
    EXPECT_EQ(blocking->started(), 1);
    EXPECT_EQ(tile->subviews().size(), 1u);
    tile->removeFromSuperview();
    pad->removeFromSuperview();
  }
}

TEST_F(FLCameraViewSlowListingTest, ATileReleasedWhileTheCamerasAreListedIsNoFault) {
  auto tile = makeTile();
  std::weak_ptr<FLCameraView> weak = tile;
  tile->removeFromSuperview();
  tile.reset();
  ASSERT_TRUE(weak.expired());
  blocking_->release();
  waitForTheListing();
  EXPECT_EQ(source_->openCount(), 0);
  EXPECT_FALSE(logged("No video device found"));
}

TEST(AddShadowTest, GivesTheTileShadow) {
  kit::View view;
  addShadow(view);
  EXPECT_EQ(view.layer().shadowColor(), kit::Color::black());
  EXPECT_EQ(view.layer().shadowRadius(), 2);
  EXPECT_EQ(view.layer().shadowOpacity(), 0.4);
  EXPECT_EQ(view.layer().shadowOffset(), (kit::Size{0, 1}));
}

}  // namespace
