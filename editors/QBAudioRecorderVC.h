#pragma once
// The recorder: record, stop, play back, done, cancel, with the elapsed time and a live
// level meter; at most ten minutes (the recording stops by itself there). Each take is
// recorded into the recorder's own folder under a name of its own ("Recording" and the
// date and time); recording again throws the previous take away. Done hands the take's
// path to the delegate, Cancel throws it away. A microphone that is missing or busy shows
// its message in the panel.

#include <filesystem>
#include <memory>
#include <optional>

#include "editors/QBAudioSheetVC.h"
#include "kit/foundation/Timer.h"
#include "kit/media/AudioRecorder.h"
#include "kit/ui/LevelMeterView.h"

class QBAudioRecorderVC;

class QBAudioRecorderDelegate {
 public:
  virtual ~QBAudioRecorderDelegate() = default;
  /// Done with a recording at `path` (a finished .m4a the delegate now owns).
  virtual void audioRecorderDidFinish(QBAudioRecorderVC& recorder, const std::string& path) = 0;
  virtual void audioRecorderDidCancel(QBAudioRecorderVC& recorder) = 0;
};

class QBAudioRecorderVC : public QBAudioSheetVC {
 public:
  std::string className() const override { return "QBAudioRecorderVC"; }
  std::weak_ptr<QBAudioRecorderDelegate> delegate;

  /// The folder takes are recorded into ($XDG_DATA_HOME/quibo3/recordings).
  static std::filesystem::path recordingsFolder();

  void viewDidDisappear(bool animated) override;

  // the buttons
  void toggleRecording();
  void playBack();
  void done();
  void cancel();

  bool isRecording() const { return recorder_ && recorder_->isRecording(); }
  const std::optional<std::filesystem::path>& take() const { return take_; }

 protected:
  std::shared_ptr<kit::View> makeContent() override;
  double contentHeight() const override;
  void tintDidChange() override;

 private:
  void startRecording();
  void stopRecording();
  void discardTake();
  void refresh();
  std::weak_ptr<QBAudioRecorderVC> weakSelf();

  std::shared_ptr<kit::media::AudioRecorder> recorder_;
  std::optional<std::filesystem::path> take_;
  kit::Timer meterTimer_;
  std::shared_ptr<kit::Label> timeLabel_;
  std::shared_ptr<kit::LevelMeterView> meter_;
  std::shared_ptr<kit::Button> recordButton_;
  std::shared_ptr<kit::Button> playButton_;
  std::shared_ptr<kit::Button> doneButton_;
};
