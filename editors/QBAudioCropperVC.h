#pragma once
// The cropper: a recording's waveform (computed on a worker, kept for the next time) with
// two trim handles, the selection's times, play the selection, done and cancel. Done writes
// the selection over the recording (a temporary file renamed over it, so a failure leaves
// the recording as it was) and then tells the delegate; a selection of the whole recording
// changes nothing. A file that cannot be decoded shows its message; Cancel still works.

#include <filesystem>
#include <memory>
#include <string>

#include "editors/QBAudioSheetVC.h"
#include "kit/ui/WaveformView.h"

class QBAudioCropperVC;

class QBAudioCropperDelegate {
 public:
  virtual ~QBAudioCropperDelegate() = default;
  /// Done: the recording at `path` now holds the selection.
  virtual void audioCropperDidFinish(QBAudioCropperVC& cropper, const std::string& path) = 0;
  virtual void audioCropperDidCancel(QBAudioCropperVC& cropper) = 0;
};

class QBAudioCropperVC : public QBAudioSheetVC {
 public:
  /// Waveform columns: one bar every 3 points of the 323-point-wide track on a 375-point screen.
  static constexpr int kColumns = 100;

  explicit QBAudioCropperVC(std::filesystem::path file);
  std::string className() const override { return "QBAudioCropperVC"; }
  std::weak_ptr<QBAudioCropperDelegate> delegate;

  const std::filesystem::path& file() const { return file_; }
  kit::WaveformView& waveform() { return *waveform_; }
  bool isWorking() const { return working_ != nullptr; }

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  // the buttons
  void playSelection();
  void done();
  void cancel();

 protected:
  std::shared_ptr<kit::View> makeContent() override;
  double contentHeight() const override;
  void tintDidChange() override;

 private:
  void showSelection();
  void finished(const std::optional<std::string>& error);
  static std::filesystem::path previewFile();
  std::weak_ptr<QBAudioCropperVC> weakSelf();

  std::filesystem::path file_;
  std::shared_ptr<void> waveformLoad_;
  std::shared_ptr<void> working_;  // a trim or a preview in progress
  bool savingTrim_ = false;
  std::shared_ptr<kit::WaveformView> waveform_;
  std::shared_ptr<kit::Label> selectionLabel_;
  std::shared_ptr<kit::Button> playButton_;
  std::shared_ptr<kit::Button> doneButton_;
};
