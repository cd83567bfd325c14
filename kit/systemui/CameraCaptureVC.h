#pragma once
// The camera step of the picker: the live picture full screen with a shutter, a button
// that switches between the front and back cameras, and Cancel. In photo mode the shutter
// takes the next picture (then the crop step when editing is on); in video mode it starts
// a recording and stops it on the next press (at most kMaxMovieSeconds), and the movie's
// file is handed over. A camera that cannot be opened leaves the screen black with its
// console line; Cancel still works.

#include <filesystem>
#include <memory>
#include <string>

#include "kit/media/CaptureMovieOutput.h"
#include "kit/media/CaptureSession.h"
#include "kit/ui/Button.h"
#include "kit/ui/VideoLayerView.h"
#include "kit/ui/ViewController.h"

namespace kit {

class ImagePickerController;

class CameraCaptureVC : public ViewController {
 public:
  static constexpr double kMaxMovieSeconds = 60;

  explicit CameraCaptureVC(std::weak_ptr<ImagePickerController> picker);
  ~CameraCaptureVC() override;
  std::string className() const override { return "CameraCaptureVC"; }

  void loadView() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool prefersStatusBarHidden() const override { return true; }

  void pressShutter();
  void switchCamera();
  bool isRecording() const;
  /// The session on show (tests).
  media::CaptureSession* session() const { return session_.get(); }

 private:
  void startSession();
  void stopSession();
  void openCamera(const std::shared_ptr<media::CameraSource>& source,
                  const std::vector<media::CameraDevice>& devices);
  void tookPhoto(std::optional<Image> photo);
  void finishedMovie(const std::filesystem::path& file, std::optional<std::string> error);
  static std::filesystem::path newMovieFile();

  std::weak_ptr<ImagePickerController> picker_;
  bool front_ = false;
  int listings_ = 0;  // numbers the camera listings: only the latest one's answer counts
  std::shared_ptr<media::CaptureSession> session_;
  std::unique_ptr<media::CaptureMovieOutput> movieOutput_;
  std::shared_ptr<VideoLayerView> preview_;
  std::shared_ptr<Button> shutter_;
};

}  // namespace kit
