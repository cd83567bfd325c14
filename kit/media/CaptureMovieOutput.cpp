/*
 * Records a capture session's pictures into a movie file by making a Recorder the session's frame
 * observer. The Recorder opens its MovieWriter on the first picture and times each picture from
 * that one. It closes the file when the time limit passes, when the session ends, or when
 * stopRecording calls finish. Every ending goes through complete(), which marks the recorder done,
 * drops the writer and posts the completion once to the main run loop. CaptureMovieOutput keeps
 * the recorder alive, detaches it from the session on stop or destruction, and counts a done
 * recorder as not recording.
 */
#include "kit/media/CaptureMovieOutput.h"

#include <mutex>
#include <variant>

#include "kit/foundation/RunLoop.h"
#include "kit/media/MovieWriter.h"

namespace kit::media {

// Lives on the capture worker's side: the writer is used under `mutex_`, from the worker
// for each picture and from the main thread when the recording is stopped early.
class CaptureMovieOutput::Recorder : public CameraFrameObserver {
 public:
  Recorder(std::filesystem::path file, double maxSeconds, Completion completion)
      : file_(std::move(file)), maxSeconds_(maxSeconds), completion_(std::move(completion)) {}

  // Runs on the capture worker. Once done_ is set, pictures are ignored, so nothing is written
  // after the limit, a failure or abandon().
  void cameraFrame(const CameraFrame& frame) override {
    std::lock_guard lock(mutex_);
    if (done_) return;
    if (!writer_ && !startWriter(frame)) return;
    // Times count from the first picture. With startTime_ 10.0 and maxSeconds_ 5, a picture at
    // 15.0 is still written, and one at 15.2 gives 5.2, which closes the file without writing it.
    const double seconds = frame.time - startTime_;
    if (seconds > maxSeconds_) {
      finishLocked();
      return;
    }
    // A write error ends the recording: fail() drops the writer, and later pictures stop at done_.
    if (auto error = writer_->write(frame, seconds)) fail(*error);
  }

  void cameraEnded() override { finish(); }

  void finish() {
    std::lock_guard lock(mutex_);
    if (!done_) finishLocked();
  }

  /// Drops the recording without writing the file or calling the completion.
  void abandon() {
    std::lock_guard lock(mutex_);
    done_ = true;
    writer_.reset();
  }

  bool isDone() const {
    std::lock_guard lock(mutex_);
    return done_;
  }

 private:
  bool startWriter(const CameraFrame& frame) {
    MovieWriter::Created created = MovieWriter::create(file_, frame.size);
    if (auto* error = std::get_if<std::string>(&created)) {
      fail(*error);
      return false;
    }
    writer_ = std::move(std::get<std::unique_ptr<MovieWriter>>(created));
    startTime_ = frame.time;
    return true;
  }

  // With no writer, no picture came before the end, so the completion gets an error text instead
  // of an empty movie.
  void finishLocked() {
    std::optional<std::string> result =
        writer_ ? writer_->finish() : std::optional<std::string>("no pictures were recorded");
    complete(result);
  }

  void fail(const std::string& error) { complete(error); }

  // completion_ is moved into the posted task, so it can run at most once, and always on the main
  // thread, even when complete() is reached from the worker.
  void complete(std::optional<std::string> result) {
    done_ = true;
    writer_.reset();  // an unfinished file is removed
    RunLoop::main().async([completion = std::move(completion_), result] {
      if (completion) completion(result);
    });
  }

  const std::filesystem::path file_;
  const double maxSeconds_;
  Completion completion_;
  mutable std::mutex mutex_;
  std::unique_ptr<MovieWriter> writer_;
  double startTime_ = 0;
  bool done_ = false;
};

CaptureMovieOutput::CaptureMovieOutput(std::weak_ptr<CaptureSession> session)
    : session_(std::move(session)) {}

// abandon() comes first so no completion is posted for an object being destroyed; the cameraEnded
// that detaching triggers then finds the recorder done.
CaptureMovieOutput::~CaptureMovieOutput() {
  if (!recorder_) return;
  recorder_->abandon();
  if (auto session = session_.lock()) session->setFrameObserver({});
}

void CaptureMovieOutput::startRecording(const std::filesystem::path& file, double maxSeconds,
                                        Completion completion) {
  auto session = session_.lock();
  if (!session || !session->isRunning()) {
    completion("The camera is not running");
    return;
  }
  // A finished recorder is simply replaced; only one still recording is refused.
  if (isRecording()) {
    completion("A recording is already running");
    return;
  }
  recorder_ = std::make_shared<Recorder>(file, maxSeconds, std::move(completion));
  session->setFrameObserver(recorder_);
}

void CaptureMovieOutput::stopRecording() {
  if (!recorder_) return;
  // finish() writes the file and posts the completion; the cameraEnded that detaching causes
  // afterwards finds it done and does nothing.
  recorder_->finish();
  if (auto session = session_.lock()) session->setFrameObserver({});
}

bool CaptureMovieOutput::isRecording() const {
  return recorder_ && !recorder_->isDone();
}

}  // namespace kit::media
