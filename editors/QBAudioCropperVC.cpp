/*
 * Shows a recording's waveform with a trim selection and lets the user preview, save or drop the
 * selection. viewDidLoad starts loading the waveform in the background, and its result fills the
 * waveform view. showSelection runs after each change of state to redraw the times and enable the
 * buttons. Play and Done both cut the selection with the audio trimmer on a worker, and the
 * running job is held in working_ so the buttons stay off meanwhile. Play writes to a fixed
 * preview file and plays it; Done writes over the recording itself and reports through finished.
 */
#include "editors/QBAudioCropperVC.h"

#include <cmath>
#include <cstdio>

#include "call/QBPlayer.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Strings.h"
#include "kit/media/AudioTrimmer.h"
#include "kit/media/AudioWaveform.h"
#include "model/QBRecord.h"

namespace {

constexpr double kContentHeight = 120;
constexpr double kWaveformHeight = 88;
constexpr double kTimesHeight = 24;
// A selection this close to the whole recording is the whole recording.
constexpr double kWholeTolerance = 0.01;

/// "0:01.5" for 1.5 seconds.
std::string timeText(double seconds) {
  // Rounds to tenths first, so minutes, seconds and tenths all come from one integer: 1.5 s is 15
  // tenths, giving 0:01.5; 59.96 s becomes 600 tenths and reads 1:00.0, not 0:60.0.
  const auto tenths = static_cast<long>(std::lround(seconds * 10));
  char text[64];
  std::snprintf(text, sizeof text, "%ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

}  // namespace

QBAudioCropperVC::QBAudioCropperVC(std::filesystem::path file) : file_(std::move(file)) {}

std::weak_ptr<QBAudioCropperVC> QBAudioCropperVC::weakSelf() {
  // Callbacks hold this weak pointer, so a pending waveform load, trim or button action does not
  // keep a released sheet alive; each one checks lock() first.
  return std::static_pointer_cast<QBAudioCropperVC>(shared_from_this());
}

std::filesystem::path QBAudioCropperVC::previewFile() {
  // One fixed path, so each Play overwrites the previous preview instead of leaving files behind.
  return kit::paths::dataDirectory() / "recordings" / "Selection.m4a";
}

std::shared_ptr<kit::View> QBAudioCropperVC::makeContent() {
  auto content = kit::make<kit::View>();
  waveform_ = kit::make<kit::WaveformView>();
  waveform_->setName("waveform");
  waveform_->setTintColor(normalTintColor());
  selectionLabel_ = kit::make<kit::Label>();
  selectionLabel_->setName("labelSelection");
  selectionLabel_->setFont(kit::Font::system(15));
  selectionLabel_->setTextColor(kit::Color::rgb(99, 99, 102));
  selectionLabel_->setTextAlignment(kit::TextAlignment::center);
  content->addSubview(waveform_);
  content->addSubview(selectionLabel_);
  // Captures the two subviews rather than the controller; the times sit 6 points under the
  // 88-point waveform.
  content->setLayoutHandler([wave = waveform_, times = selectionLabel_](kit::View& view) {
    const double width = view.bounds().width();
    wave->setFrame(kit::Rect::make(0, 0, width, kWaveformHeight));
    times->setFrame(kit::Rect::make(0, kWaveformHeight + 6, width, kTimesHeight));
  });
  auto weak = weakSelf();
  waveform_->onSelectionChange = [weak] {
    if (auto self = weak.lock()) self->showSelection();
  };
  playButton_ = addButton("buttonPlaySelection", kit::L("b_play"), true, [weak] {
    if (auto self = weak.lock()) self->playSelection();
  });
  addButton("buttonCancel", kit::L("b_cancel"), false, [weak] {
    if (auto self = weak.lock()) self->cancel();
  });
  doneButton_ = addButton("buttonDone", kit::L("b_done"), false, [weak] {
    if (auto self = weak.lock()) self->done();
  });
  // Until a loaded waveform gives a positive duration, this leaves the times blank and Play and
  // Done off.
  showSelection();
  return content;
}

double QBAudioCropperVC::contentHeight() const {
  return kContentHeight;
}

void QBAudioCropperVC::tintDidChange() {
  if (waveform_) waveform_->setTintColor(normalTintColor());
}

void QBAudioCropperVC::viewDidLoad() {
  QBAudioSheetVC::viewDidLoad();
  // The handle is kept for the sheet's life. The result is either a message, which is shown while
  // Cancel stays usable, or the peaks and the duration.
  waveformLoad_ = kit::media::AudioWaveform::load(
      file_, kColumns, [weak = weakSelf()](const kit::media::AudioWaveform::Computed& result) {
        auto self = weak.lock();
        if (!self) return;
        if (auto* failure = std::get_if<std::string>(&result)) {
          kit::console::log("Cropper: " + *failure);
          self->showMessage(*failure);
          return;
        }
        const auto& waveform = std::get<kit::media::AudioWaveform>(result);
        self->waveform_->setWaveform(waveform.peaks, waveform.duration);
        self->showSelection();
      });
}

void QBAudioCropperVC::viewDidDisappear(bool animated) {
  QBAudioSheetVC::viewDidDisappear(animated);
  stopPlayback();
}

void QBAudioCropperVC::showSelection() {
  const bool loaded = waveform_->duration() > 0;
  selectionLabel_->setText(loaded ? timeText(waveform_->selectionStart()) + " \u2013 " +
                                        timeText(waveform_->selectionEnd())
                                  : std::string());
  if (playButton_) playButton_->setEnabled(loaded && !isWorking());
  if (doneButton_) doneButton_->setEnabled(loaded && !isWorking());
}

void QBAudioCropperVC::playSelection() {
  if (isWorking() || waveform_->duration() <= 0) return;
  stopPlayback();
  const auto preview = previewFile();
  std::error_code error;
  // The error is ignored; whether the preview can be written is left to the trimmer's callback.
  std::filesystem::create_directories(preview.parent_path(), error);
  working_ = kit::media::AudioTrimmer::trimInBackground(
      file_, waveform_->selectionStart(), waveform_->selectionEnd(), preview,
      [weak = weakSelf(), preview](const std::optional<std::string>& failure) {
        auto self = weak.lock();
        if (!self) return;
        // The job is cleared before showSelection so the buttons come back on; the preview plays
        // only when the trim reported no failure.
        self->working_.reset();
        self->showSelection();
        if (failure) {
          self->showMessage(*failure);
          return;
        }
        QBPlayer::shared().playRecord(QBRecord::atPath(preview.string()));
      });
  // Runs after working_ is set, so Play and Done stay disabled until the trim calls back.
  showSelection();
}

void QBAudioCropperVC::done() {
  if (isWorking()) return;
  stopPlayback();
  const double start = waveform_->selectionStart();
  const double end = waveform_->selectionEnd();
  // For a 10-second recording, 0.005 to 9.995 counts as whole and nothing is written, while 0.02
  // to 9.995 is trimmed.
  const bool whole = start <= kWholeTolerance && end >= waveform_->duration() - kWholeTolerance;
  // With no waveform loaded, Done also finishes without writing, and the delegate is told the
  // recording is unchanged.
  if (waveform_->duration() <= 0 || whole) {
    finished(std::nullopt);
    return;
  }
  // Set before the trim starts, so Cancel is ignored from here until finished runs.
  savingTrim_ = true;
  working_ = kit::media::AudioTrimmer::trimInBackground(
      file_, start, end, file_, [weak = weakSelf()](const std::optional<std::string>& failure) {
        if (auto self = weak.lock()) self->finished(failure);
      });
  showSelection();
}

void QBAudioCropperVC::finished(const std::optional<std::string>& error) {
  // On failure the sheet stays open with the message and the buttons enabled again; on success the
  // only step taken is telling the delegate.
  working_.reset();
  savingTrim_ = false;
  if (error) {
    kit::console::log("Cropper: " + *error);
    showMessage(*error);
    showSelection();
    return;
  }
  if (auto listener = delegate.lock()) listener->audioCropperDidFinish(*this, file_.string());
}

void QBAudioCropperVC::cancel() {
  // Once Done is writing the selection over the recording, its answer decides.
  if (savingTrim_) return;
  stopPlayback();
  working_.reset();  // a preview still being cut is not played
  if (auto listener = delegate.lock()) listener->audioCropperDidCancel(*this);
}
