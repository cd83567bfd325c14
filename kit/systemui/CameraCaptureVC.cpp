/*
 * Runs the picker's camera screen. loadView builds the preview, shutter and text buttons;
 * appearing starts a capture session, and disappearing or destruction stops it. Starting a session
 * lists devices asynchronously, and only the answer carrying the latest listings_ number opens a
 * camera, so stopSession cancels a listing still in flight. The shutter either captures a still,
 * which goes to the crop screen or straight to the picker, or starts and stops a movie recorded
 * into a new file under the data directory. Every callback that reaches the controller holds it
 * weakly.
 */
#include "kit/systemui/CameraCaptureVC.h"

#include <chrono>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Strings.h"
#include "kit/media/CameraSelection.h"
#include "kit/media/CameraSources.h"
#include "kit/systemui/ImagePickerController.h"
#include "kit/systemui/SquareCropVC.h"
#include "kit/ui/Screen.h"

namespace kit {

namespace {

// The shutter's diameter in points; a corner radius of half of it makes the button round.
constexpr double kShutterSide = 72;
const Color kRecording = Color::rgb(255, 59, 48);

std::shared_ptr<Button> makeTextButton(const std::string& name, const std::string& title) {
  auto button = make<Button>();
  button->setName(name);
  button->setTitle(title);
  button->setTitleColor(Color::whiteColor());
  button->setFont(Font::system(17));
  return button;
}

}  // namespace

CameraCaptureVC::CameraCaptureVC(std::weak_ptr<ImagePickerController> picker)
    : picker_(std::move(picker)) {
  // The starting side comes from the picker. If the picker is already gone, the back camera is
  // used.
  if (auto owner = picker_.lock()) front_ = owner->cameraDevice == ImagePickerCameraDevice::front;
}

CameraCaptureVC::~CameraCaptureVC() {
  // Stops any recording and the session even when viewDidDisappear never ran.
  stopSession();
}

void CameraCaptureVC::loadView() {
  auto root = make<View>(Screen::main().bounds());
  root->setBackgroundColor(Color::black());
  preview_ = make<VideoLayerView>(root->bounds());
  preview_->setName("cameraPreview");
  preview_->setAutoresizingMask(AutoresizingMask::fill());
  shutter_ = make<Button>();
  shutter_->setName("shutter");
  shutter_->setBackgroundColor(Color::whiteColor());
  shutter_->layer().setCornerRadius(kShutterSide / 2);
  shutter_->layer().setBorderWidth(4);
  shutter_->layer().setBorderColor(Color::rgb(200, 200, 200));
  auto cancel = makeTextButton("buttonCancel", L("b_cancel"));
  auto flip = makeTextButton("switchCamera", L("t_switch_camera"));
  // shared_from_this requires that a shared_ptr already owns the controller. The weak pointer
  // keeps buttons owned by the view from keeping the controller alive.
  std::weak_ptr<CameraCaptureVC> weak =
      std::static_pointer_cast<CameraCaptureVC>(shared_from_this());
  shutter_->addAction(ControlEvent::touchUpInside, [weak](Control&) {
    if (auto self = weak.lock()) self->pressShutter();
  });
  cancel->addAction(ControlEvent::touchUpInside, [weak](Control&) {
    auto self = weak.lock();
    if (auto picker = self ? self->picker_.lock() : nullptr) picker->cancel();
  });
  flip->addAction(ControlEvent::touchUpInside, [weak](Control&) {
    if (auto self = weak.lock()) self->switchCamera();
  });
  root->addSubview(preview_);
  root->addSubview(shutter_);
  root->addSubview(cancel);
  root->addSubview(flip);
  // Recomputed on every layout. With a height of 800 and a bottom inset of 34, centreY = 800 - 34
  // - 24 - 36 = 706, so the shutter spans y 670 to 742 and both 44-point buttons start at y 684.
  root->setLayoutHandler([shutter = shutter_, cancel, flip](View& view) {
    const Rect bounds = view.bounds();
    const double centreY =
        bounds.height() - Screen::main().safeAreaInsets().bottom - 24 - kShutterSide / 2;
    shutter->setFrame(Rect::make(bounds.midX() - kShutterSide / 2, centreY - kShutterSide / 2,
                                 kShutterSide, kShutterSide));
    cancel->setFrame(Rect::make(12, centreY - 22, 90, 44));
    flip->setFrame(Rect::make(bounds.width() - 142, centreY - 22, 130, 44));
  });
  setView(root);
}

void CameraCaptureVC::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Hides the picker's navigation bar without animation so the preview fills the screen.
  if (auto picker = picker_.lock()) picker->setNavigationBarHidden(true, false);
  startSession();
}

void CameraCaptureVC::viewDidDisappear(bool animated) {
  ViewController::viewDidDisappear(animated);
  stopSession();
}

void CameraCaptureVC::startSession() {
  // A second appearance while a session runs does not open another one.
  if (session_) return;
  auto source = media::CameraSources::current();
  if (!source) {
    console::log("camera: no camera to take pictures with");
    return;
  }
  // The system's cameras are listed on a worker: the screen stays live meanwhile, and an
  // answer that comes after the screen went away or switched again is dropped.
  const int listing = ++listings_;
  std::weak_ptr<CameraCaptureVC> weak =
      std::static_pointer_cast<CameraCaptureVC>(shared_from_this());
  // The source is captured as well, so it stays alive until the list of devices arrives.
  source->listDevices([weak, listing, source](std::vector<media::CameraDevice> devices) {
    auto self = weak.lock();
    if (self && listing == self->listings_) self->openCamera(source, devices);
  });
}

void CameraCaptureVC::openCamera(const std::shared_ptr<media::CameraSource>& source,
                                 const std::vector<media::CameraDevice>& devices) {
  // A session may have been opened while this listing was under way.
  if (session_) return;
  auto device = media::selectCamera(
      devices, front_ ? media::CameraPosition::front : media::CameraPosition::back);
  if (!device) {
    // A laptop's one webcam counts as a front camera: the rear asked for is that one.
    device = media::selectCamera(
        devices, front_ ? media::CameraPosition::back : media::CameraPosition::front);
    // front_ is flipped to the side actually found. For example, with front_ false and only a
    // front device, that device opens and front_ becomes true, so a later switch asks for the
    // back.
    if (device) front_ = !front_;
  }
  if (!device) {
    console::log("camera: no camera to take pictures with");
    return;
  }
  // The preview sink is attached before the session starts running.
  session_ = std::make_shared<media::CaptureSession>(source, *device);
  session_->setPreviewSink(preview_);
  session_->startRunning();
}

void CameraCaptureVC::stopSession() {
  ++listings_;  // a listing on its way no longer opens a camera
  // The recording is stopped before the session it reads from.
  if (movieOutput_) movieOutput_->stopRecording();
  movieOutput_.reset();
  if (session_) session_->stopRunning();
  session_.reset();
}

void CameraCaptureVC::switchCamera() {
  // Switching is ignored while recording, because stopSession would end the movie.
  if (isRecording()) return;
  front_ = !front_;
  stopSession();
  startSession();
}

bool CameraCaptureVC::isRecording() const {
  return movieOutput_ && movieOutput_->isRecording();
}

void CameraCaptureVC::pressShutter() {
  auto picker = picker_.lock();
  if (!picker || !session_) return;
  std::weak_ptr<CameraCaptureVC> weak =
      std::static_pointer_cast<CameraCaptureVC>(shared_from_this());
  // In photo mode, each press only asks for a still; recording is never touched.
  if (picker->cameraCaptureMode == ImagePickerCameraCaptureMode::photo) {
    session_->captureStill([weak](std::optional<Image> photo) {
      if (auto self = weak.lock()) self->tookPhoto(std::move(photo));
    });
    return;
  }
  // A second press in video mode stops the recording; its completion then arrives in
  // finishedMovie.
  if (isRecording()) {
    movieOutput_->stopRecording();
    return;
  }
  // Each recording gets a new output. The shutter stays red until finishedMovie resets it.
  movieOutput_ = std::make_unique<media::CaptureMovieOutput>(session_);
  const auto file = newMovieFile();
  shutter_->setBackgroundColor(kRecording);
  movieOutput_->startRecording(file, kMaxMovieSeconds,
                               [weak, file](std::optional<std::string> error) {
                                 if (auto self = weak.lock()) self->finishedMovie(file, error);
                               });
}

void CameraCaptureVC::tookPhoto(std::optional<Image> photo) {
  auto picker = picker_.lock();
  if (!picker) return;
  // A photo with editing on goes to the crop screen. Otherwise picking finishes, and a failed
  // capture finishes with no original image.
  if (photo && picker->allowsEditing) {
    picker->pushViewController(std::make_shared<SquareCropVC>(picker_, *photo), true);
    return;
  }
  PickedMedia media;
  media.originalImage = std::move(photo);
  picker->finishPicking(media);
}

void CameraCaptureVC::finishedMovie(const std::filesystem::path& file,
                                    std::optional<std::string> error) {
  // The shutter is reset for success and failure alike. A failed recording is only logged, and the
  // screen stays up.
  shutter_->setBackgroundColor(Color::whiteColor());
  if (error) {
    console::log("camera: the recording failed: " + *error);
    return;
  }
  auto picker = picker_.lock();
  if (!picker) return;
  PickedMedia media;
  media.mediaType = PickedMediaType::movie;
  media.mediaURL = file;
  picker->finishPicking(media);
}

std::filesystem::path CameraCaptureVC::newMovieFile() {
  // The file name comes from system clock ticks since the epoch. If creating the folder fails,
  // that is only logged and the path is still returned.
  const auto stamp = std::chrono::system_clock::now().time_since_epoch().count();
  auto file = paths::dataDirectory() / "captures" / ("movie-" + std::to_string(stamp) + ".mp4");
  if (auto error = fs::createParentFolders(file)) console::log("camera: " + *error);
  return file;
}

}  // namespace kit
