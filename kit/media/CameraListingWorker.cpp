/*
 * Coalesces camera listings. The first request starts a detached thread that lists the source, and
 * later requests made while it runs only add their callbacks. The thread posts the result to the
 * main loop, where Waiting hands it to every queued callback and keeps it as the last listing.
 * Waiting is shared with the thread, so the answer can still land after the worker object is gone.
 */
#include "kit/media/CameraListingWorker.h"

#include <thread>
#include <utility>

#include "kit/foundation/RunLoop.h"

namespace kit::media {

struct CameraListingWorker::Waiting {
  bool running = false;
  std::vector<CameraSource::DevicesDone> answers;
  std::optional<std::vector<CameraDevice>> last;

  void answer(const std::vector<CameraDevice>& devices) {
    // The callbacks are taken and running is cleared before any of them runs, so a callback that
    // requests again starts a fresh listing.
    auto waiting = std::exchange(answers, {});
    running = false;
    last = devices;
    for (auto& done : waiting) done(devices);
  }
};

CameraListingWorker::CameraListingWorker() : waiting_(std::make_shared<Waiting>()) {}

void CameraListingWorker::request(CameraSource& source, CameraSource::DevicesDone done) {
  std::shared_ptr<CameraSource> kept = source.weak_from_this().lock();
  if (!kept) {
    waiting_->last = source.devices();
    done(*waiting_->last);
    return;
  }
  waiting_->answers.push_back(std::move(done));
  if (std::exchange(waiting_->running, true)) return;
  std::thread([kept = std::move(kept), waiting = waiting_]() mutable {
    auto devices = kept->devices();
    // The answers (and what they hold) are released on the main thread, not here.
    RunLoop::main().async(
        [waiting = std::move(waiting), devices = std::move(devices)] { waiting->answer(devices); });
  }).detach();
}

std::optional<std::vector<CameraDevice>> CameraListingWorker::lastListing() const {
  return waiting_->last;
}

std::optional<std::vector<CameraDevice>> CameraListingWorker::known(CameraSource& source) {
  auto last = lastListing();
  if (!last || last->empty()) request(source, [](const std::vector<CameraDevice>&) {});
  return last;
}

}  // namespace kit::media
