/*
 * Drives the record, stop, play, done and cancel buttons around a single take file. startRecording
 * throws away any previous take, makes the recorder on first use and records to a newly named
 * file. While it records, a repeating timer calls refresh to move the clock and the level meter.
 * stopRecording ends the recording and keeps the take unless stopping fails. refresh sets every
 * label and button from the recorder and take_, so each action ends by calling it. Done hands the
 * take's path to the delegate and forgets it; Cancel deletes it.
 */
#include "editors/QBAudioRecorderVC.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "call/QBPlayer.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Strings.h"
#include "model/QBRecord.h"

namespace {

constexpr double kMeterInterval = 0.05;
constexpr double kContentHeight = 84;
constexpr double kTimeHeight = 48;
constexpr double kMeterHeight = 8;

/// "01:05" for 65 seconds.
std::string elapsedText(double seconds) {
  // Floors rather than rounds, so 65.9 seconds still shows 01:05.
  const auto whole = static_cast<long>(std::floor(seconds));
  char text[64];
  std::snprintf(text, sizeof text, "%02ld:%02ld", whole / 60, whole % 60);
  return text;
}

/// "Recording 2026-12-17 14.05.09.m4a": a name of the recorder's own for a new take.
std::string takeName() {
  const auto now = static_cast<std::time_t>(kit::date::now());
  std::tm local{};
  // localtime_r is the reentrant form of localtime, and the name uses local time to the second.
  localtime_r(&now, &local);
  char text[64];
  std::strftime(text, sizeof text, "Recording %Y-%m-%d %H.%M.%S.m4a", &local);
  return text;
}

}  // namespace

std::weak_ptr<QBAudioRecorderVC> QBAudioRecorderVC::weakSelf() {
  return std::static_pointer_cast<QBAudioRecorderVC>(shared_from_this());
}

std::filesystem::path QBAudioRecorderVC::recordingsFolder() {
  return kit::paths::dataDirectory() / "recordings";
}

std::shared_ptr<kit::View> QBAudioRecorderVC::makeContent() {
  auto content = kit::make<kit::View>();
  timeLabel_ = kit::make<kit::Label>();
  timeLabel_->setName("labelTime");
  timeLabel_->setFont(kit::Font::system(40, kit::FontWeight::light));
  timeLabel_->setTextAlignment(kit::TextAlignment::center);
  meter_ = kit::make<kit::LevelMeterView>();
  meter_->setName("levelMeter");
  content->addSubview(timeLabel_);
  content->addSubview(meter_);
  content->setLayoutHandler([time = timeLabel_, meter = meter_](kit::View& view) {
    const double width = view.bounds().width();
    time->setFrame(kit::Rect::make(0, 0, width, kTimeHeight));
    meter->setFrame(kit::Rect::make(0, kTimeHeight + 16, width, kMeterHeight));
  });
  auto weak = weakSelf();
  // The only main button, so the sheet lays it out alone on the upper row.
  recordButton_ = addButton("buttonRecord", kit::L("b_record"), true, [weak] {
    if (auto self = weak.lock()) self->toggleRecording();
  });
  playButton_ = addButton("buttonPlay", kit::L("b_play"), false, [weak] {
    if (auto self = weak.lock()) self->playBack();
  });
  addButton("buttonCancel", kit::L("b_cancel"), false, [weak] {
    if (auto self = weak.lock()) self->cancel();
  });
  doneButton_ = addButton("buttonDone", kit::L("b_done"), false, [weak] {
    if (auto self = weak.lock()) self->done();
  });
  // With no recorder yet, the clock reads 00:00 and Play and Done start off.
  refresh();
  return content;
}

double QBAudioRecorderVC::contentHeight() const {
  return kContentHeight;
}

void QBAudioRecorderVC::tintDidChange() {
  if (meter_) meter_->setTintColor(normalTintColor());
}

void QBAudioRecorderVC::viewDidDisappear(bool animated) {
  QBAudioSheetVC::viewDidDisappear(animated);
  // Gone without Done or Cancel (the app is closing): nothing half-made stays.
  if (isRecording()) recorder_->cancel();
  // Stops the timer too, so refresh is no longer called once the sheet is off screen.
  meterTimer_.invalidate();
}

void QBAudioRecorderVC::toggleRecording() {
  if (isRecording()) {
    stopRecording();
  } else {
    startRecording();
  }
}

void QBAudioRecorderVC::startRecording() {
  stopPlayback();
  // The previous take's file is deleted before a new one starts, so recording again cannot be
  // undone.
  discardTake();
  showMessage("");
  std::error_code error;
  // The error is ignored; record() below is the step whose failure is shown.
  std::filesystem::create_directories(recordingsFolder(), error);
  if (!recorder_) {
    recorder_ = kit::media::AudioRecorder::make();
    // Installed once with the recorder: reaching the limit stops and keeps the take, as pressing
    // Stop would.
    recorder_->onLimitReached = [weak = weakSelf()] {
      if (auto self = weak.lock()) self->stopRecording();
    };
  }
  const auto file = recordingsFolder() / takeName();
  // record() returns a message on failure and nothing on success; after a failure take_ stays
  // empty, so Play and Done stay off.
  if (auto failure = recorder_->record(file)) {
    kit::console::log("Recorder: " + *failure);
    showMessage(*failure);
    refresh();
    return;
  }
  // Set only once recording has started, so a failed start leaves nothing to discard.
  take_ = file;
  // Every 0.05 seconds (20 times a second), refresh redraws the clock and the meter.
  meterTimer_ = kit::Timer::repeating(kMeterInterval, [weak = weakSelf()] {
    if (auto self = weak.lock()) self->refresh();
  });
  refresh();
}

void QBAudioRecorderVC::stopRecording() {
  if (!isRecording()) return;
  meterTimer_.invalidate();
  if (auto failure = recorder_->stop()) {
    kit::console::log("Recorder: " + *failure);
    showMessage(*failure);
    // A failed stop drops the take, so Play and Done turn off.
    take_.reset();
  }
  refresh();
}

void QBAudioRecorderVC::playBack() {
  // Refused while recording or with no take, which matches the Play button's enabled state in
  // refresh.
  if (isRecording() || !take_) return;
  QBPlayer::shared().playRecord(QBRecord::atPath(take_->string()));
}

void QBAudioRecorderVC::done() {
  stopRecording();
  if (!take_) return;
  stopPlayback();
  const std::string path = take_->string();
  take_.reset();  // handed over: the delegate owns the file now
  if (auto listener = delegate.lock()) listener->audioRecorderDidFinish(*this, path);
}

void QBAudioRecorderVC::cancel() {
  // Cancel also works mid-recording: the recorder is cancelled before the take file is deleted.
  if (isRecording()) recorder_->cancel();
  meterTimer_.invalidate();
  stopPlayback();
  discardTake();
  if (auto listener = delegate.lock()) listener->audioRecorderDidCancel(*this);
}

void QBAudioRecorderVC::discardTake() {
  if (!take_) return;
  std::error_code error;
  std::filesystem::remove(*take_, error);
  take_.reset();
}

void QBAudioRecorderVC::refresh() {
  const bool recording = isRecording();
  const double seconds = recorder_ ? recorder_->currentTime() : 0;
  if (timeLabel_) timeLabel_->setText(elapsedText(seconds));
  if (meter_) meter_->setLevel(recording ? recorder_->level() : 0);
  if (recordButton_) recordButton_->setTitle(kit::L(recording ? "b_stop" : "b_record"));
  // Play needs a finished take, while Done needs only a take, since done() stops the recording
  // first.
  const bool hasTake = take_.has_value() && !recording;
  if (playButton_) playButton_->setEnabled(hasTake);
  if (doneButton_) doneButton_->setEnabled(take_.has_value());
}
