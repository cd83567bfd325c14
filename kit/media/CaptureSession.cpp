/*
 * Runs one camera device on a worker thread and hands each picture, in order, to the frame
 * observer, to any waiting still requests and to the preview. Core is shared by both threads
 * through a shared_ptr. Tasks posted to the main loop hold it weakly, so work queued after the
 * session is gone does nothing. The worker opens the device and reads with a short timeout so it
 * notices the stop flag. Whichever way it leaves, it tells the observer the end. Preview delivery
 * keeps at most one pending picture and one queued task. The main thread feeds the preview's
 * drawing size back for the next conversion.
 */
#include "kit/media/CaptureSession.h"

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/CameraFrameConverter.h"

namespace kit::media {

namespace {
// How long one read waits before the worker looks at its stop flag again.
constexpr double kReadTimeout = 0.1;
}  // namespace

struct CaptureSession::Core {
  explicit Core(std::string name) : deviceName(std::move(name)) {}

  const std::string deviceName;

  // Main thread only.
  std::weak_ptr<VideoFrameSink> sink;
  // Goes idle → starting → running on the first shown picture; failed, lost and stopped are final,
  // and end() ignores a second ending.
  State state = State::idle;
  int delivered = 0;
  // Every captureStill waiting for the next picture; they all get the same still, or nothing when
  // capture ends first.
  std::vector<std::function<void(std::optional<Image>)>> stillCompletions;

  // Shared with the worker.
  std::atomic<bool> stopRequested{false};
  // Set by captureStill; the worker clears it with exchange, so a single picture answers every
  // waiting request.
  std::atomic<bool> stillWanted{false};
  std::mutex mutex;
  PixelSize target;                // guarded by mutex: the preview's size for the last picture
  double scale = 1;                // guarded by mutex
  CameraStream* stream = nullptr;  // guarded by mutex: to interrupt a read
  // Guarded by mutex: the newest converted picture not yet shown, and whether a delivery
  // to the main thread is already queued (it takes whatever is newest when it runs).
  std::weak_ptr<CameraFrameObserver> observer;  // guarded by mutex
  bool workerDone = false;                      // guarded by mutex
  std::optional<Image> pending;
  PixelSize pendingSourceSize;
  bool deliveryQueued = false;

  bool acceptsMainThreadWork() const { return state == State::starting || state == State::running; }

  void finishStills(const std::optional<Image>& still) {
    // Moved out first, so a completion that calls captureStill again adds to the fresh list, not
    // to the one being walked.
    auto completions = std::move(stillCompletions);
    stillCompletions.clear();
    for (auto& completion : completions) completion(still);
  }

  void end(State endState, const std::string& line) {
    // Only from starting or running: a loss posted after stopRunning neither overwrites stopped
    // nor logs a line.
    if (!acceptsMainThreadWork()) return;
    state = endState;
    console::log(line);
    finishStills(std::nullopt);
  }

  void showPending() {
    std::optional<Image> picture;
    PixelSize sourceSize;
    {
      std::lock_guard lock(mutex);
      // Taking the picture and clearing deliveryQueued under one lock means any picture stored
      // after this queues a new task.
      picture = std::move(pending);
      pending.reset();
      sourceSize = pendingSourceSize;
      deliveryQueued = false;
    }
    if (picture) showFrame(std::move(*picture), sourceSize);
  }

  void showFrame(Image picture, PixelSize sourceSize) {
    if (!acceptsMainThreadWork()) return;
    // The first picture shown turns starting into running.
    state = State::running;
    auto preview = sink.lock();
    if (!preview) return;
    preview->showVideoFrame(std::move(picture));
    ++delivered;
    // The next picture is made at the size this preview draws it at now.
    std::lock_guard lock(mutex);
    target = preview->videoFramePixelSize(sourceSize);
    scale = Image::resourceScale();
  }

  std::shared_ptr<CameraFrameObserver> currentObserver() {
    std::lock_guard lock(mutex);
    return observer.lock();
  }

  /// Swaps the observer unless the worker is done (then `next` hears the end at once);
  /// the one replaced hears the end.
  void replaceObserver(const std::weak_ptr<CameraFrameObserver>& next, bool started) {
    std::shared_ptr<CameraFrameObserver> previous;
    bool endNow;
    {
      std::lock_guard lock(mutex);
      previous = observer.lock();
      // Before the worker starts (started is false) or after it finished, no picture can come, so
      // the new observer is not kept and hears the end at once.
      endNow = workerDone || !started;
      observer = endNow ? std::weak_ptr<CameraFrameObserver>() : next;
    }
    // cameraEnded runs outside mutex, so the worker is not held up on it while the observer
    // finishes.
    if (previous) previous->cameraEnded();
    if (auto added = next.lock(); added && endNow) added->cameraEnded();
  }

  /// The worker's last step: no picture comes after this.
  void workerFinished() {
    std::shared_ptr<CameraFrameObserver> last;
    {
      std::lock_guard lock(mutex);
      // workerDone and the observer reset share one lock, so a racing setFrameObserver either sees
      // workerDone and ends at once, or has its observer taken and ended here.
      workerDone = true;
      last = observer.lock();
      observer.reset();
    }
    if (last) last->cameraEnded();
  }

  void setStream(CameraStream* open) {
    std::lock_guard lock(mutex);
    stream = open;
  }
};

namespace {

using Core = CaptureSession::Core;
using State = CaptureSession::State;

void postToMain(const std::shared_ptr<Core>& core, std::function<void(Core&)> work) {
  RunLoop::main().async([weak = std::weak_ptr<Core>(core), work = std::move(work)] {
    if (auto alive = weak.lock()) work(*alive);
  });
}

void deliverStill(const std::shared_ptr<Core>& core, const CameraFrame& frame) {
  if (!core->stillWanted.exchange(false)) return;
  // Converted with an empty target and scale 1 rather than the preview's values, so the still is
  // not sized to the preview.
  std::optional<Image> still = convertCameraFrame(frame, {}, 1);
  postToMain(core, [still](Core& main) { main.finishStills(still); });
}

void deliverPreview(const std::shared_ptr<Core>& core, const CameraFrame& frame) {
  PixelSize target;
  double scale;
  {
    std::lock_guard lock(core->mutex);
    // Copied under the lock so the conversion, the slow step, runs without holding the mutex.
    target = core->target;
    scale = core->scale;
  }
  std::optional<Image> picture = convertCameraFrame(frame, target, scale);
  if (!picture) return;
  std::lock_guard lock(core->mutex);
  core->pending = std::move(picture);  // replaces one the main thread has not taken yet
  core->pendingSourceSize = frame.size;
  // Only the first picture since the last showPending queues a task. Pictures 1, 2 and 3 arriving
  // before the main thread runs give one task, which shows 3.
  if (std::exchange(core->deliveryQueued, true)) return;
  postToMain(core, [](Core& main) { main.showPending(); });
}

void capture(const std::shared_ptr<Core>& core, CameraStream& stream) {
  while (!core->stopRequested) {
    CameraRead read = stream.read(kReadTimeout);
    if (read.kind == CameraRead::Kind::lost) {
      postToMain(core, [error = read.error](Core& main) {
        main.end(State::lost, "Camera " + main.deviceName + " stopped: " + error);
      });
      return;
    }
    // Timeouts and other non-picture reads loop back to check the stop flag.
    if (read.kind != CameraRead::Kind::frame) continue;
    // The observer gets the raw picture on this thread, before any conversion.
    if (auto observer = core->currentObserver()) observer->cameraFrame(read.frame);
    deliverStill(core, read.frame);
    deliverPreview(core, read.frame);
  }
}

void openAndCapture(const std::shared_ptr<Core>& core, const std::shared_ptr<CameraSource>& source,
                    const CameraDevice& device) {
  CameraOpenResult opened = source->open(device);
  if (auto* error = std::get_if<std::string>(&opened)) {
    postToMain(core, [error = *error](Core& main) {
      main.end(State::failed, "Cannot open camera " + main.deviceName + ": " + error);
    });
    return;
  }
  std::unique_ptr<CameraStream> stream = std::move(std::get<std::unique_ptr<CameraStream>>(opened));
  // Published so stopRunning can interrupt a blocked read; cleared before the stream is destroyed
  // at the end of this scope.
  core->setStream(stream.get());
  capture(core, *stream);
  core->setStream(nullptr);
}

void runWorker(const std::shared_ptr<Core>& core, const std::shared_ptr<CameraSource>& source,
               const CameraDevice& device) {
  openAndCapture(core, source, device);
  // Reached on every path (open failure, loss or stop), so the observer always hears the end.
  core->workerFinished();
}

}  // namespace

CaptureSession::CaptureSession(std::shared_ptr<CameraSource> source, CameraDevice device)
    : source_(std::move(source)),
      device_(std::move(device)),
      core_(std::make_shared<Core>(device_.name)) {}

CaptureSession::~CaptureSession() {
  stopRunning();
}

void CaptureSession::setPreviewSink(std::weak_ptr<VideoFrameSink> sink) {
  core_->sink = std::move(sink);
  if (auto preview = core_->sink.lock()) {
    std::lock_guard lock(core_->mutex);
    // Size reported by an earlier preview does not apply; pictures are converted with an empty
    // target until this preview reports its own.
    core_->target = {};
    core_->scale = Image::resourceScale();
  }
}

void CaptureSession::startRunning() {
  if (core_->state != State::idle || !source_) return;
  core_->state = State::starting;
  worker_ = std::thread(runWorker, core_, source_, device_);
}

void CaptureSession::stopRunning() {
  // Interrupting under mutex keeps the stream from being cleared and destroyed between the check
  // and the call.
  core_->stopRequested = true;
  {
    std::lock_guard lock(core_->mutex);
    if (core_->stream) core_->stream->interrupt();
  }
  // Tasks the worker already posted may still run after the join, but once the state is stopped,
  // showFrame and end drop them.
  if (worker_.joinable()) worker_.join();
  // A session that failed or was lost keeps that state; idle or live ones become stopped, and
  // their waiting stills get nothing.
  if (core_->acceptsMainThreadWork() || core_->state == State::idle) {
    core_->state = State::stopped;
    core_->finishStills(std::nullopt);
  }
}

bool CaptureSession::isRunning() const {
  return core_->acceptsMainThreadWork();
}

CaptureSession::State CaptureSession::state() const {
  return core_->state;
}

int CaptureSession::framesDelivered() const {
  return core_->delivered;
}

void CaptureSession::setFrameObserver(std::weak_ptr<CameraFrameObserver> observer) {
  // joinable() is false both before startRunning and after stopRunning joined, and in both cases
  // the observer hears the end at once.
  core_->replaceObserver(observer, worker_.joinable());
}

void CaptureSession::captureStill(std::function<void(std::optional<Image>)> completion) {
  if (!isRunning()) {
    completion(std::nullopt);
    return;
  }
  // Several requests made before the next picture all share it.
  core_->stillCompletions.push_back(std::move(completion));
  core_->stillWanted = true;
}

}  // namespace kit::media
