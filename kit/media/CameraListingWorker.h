#pragma once
// Runs a camera source's listing on a thread of its own and hands the cameras to the main
// queue, for the sources whose listing can block: the Camera portal's first answer waits
// for the user (up to its timeout), and PipeWire waits for its daemon. One listing runs
// at a time: asks that come while it runs get its answer, so a switch pressed twice asks
// the portal once. The last answer is kept, for checks that must not wait (may the
// picker offer the camera?).

#include <memory>
#include <optional>
#include <vector>

#include "kit/media/CameraSource.h"

namespace kit::media {

class CameraListingWorker {
 public:
  CameraListingWorker();

  /// Lists `source`'s cameras on the worker unless a listing runs already, and hands them
  /// to `done` on the main thread (main thread). The worker keeps the source alive until
  /// it is done. A source not held by a shared_ptr is listed in place.
  void request(CameraSource& source, CameraSource::DevicesDone done);
  /// The cameras of the last listing that answered, or nothing before the first (main
  /// thread).
  std::optional<std::vector<CameraDevice>> lastListing() const;
  /// The last listing, as lastListing; when there is none, or it found no camera (one may
  /// have come since), a listing of `source` starts in the background so that a later
  /// look knows (main thread; never waits).
  std::optional<std::vector<CameraDevice>> known(CameraSource& source);

  struct Waiting;  // main thread only

 private:
  std::shared_ptr<Waiting> waiting_;
};

}  // namespace kit::media
