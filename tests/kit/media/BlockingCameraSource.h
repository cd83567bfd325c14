#pragma once
// A camera source whose listing blocks until the test lets it go, as the Camera portal's
// first listing waits for the user's answer. It lists and opens the test camera's cameras.
// A listing never let go ends by itself after 5 s of real time (with nothing found), so a
// fault fails the test instead of hanging it.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/media/CameraSource.h"
#include "kit/media/TestCameraSource.h"

namespace camera_test {

class BlockingCameraSource : public kit::media::CameraSource {
 public:
  explicit BlockingCameraSource(std::shared_ptr<kit::media::TestCameraSource> cameras)
      : cameras_(std::move(cameras)) {}

  std::string name() const override { return "blocking"; }

  std::vector<kit::media::CameraDevice> devices() override {
    std::unique_lock lock(mutex_);
    ++started_;
    changed_.notify_all();
    if (!changed_.wait_for(lock, std::chrono::seconds(5), [this] { return released_; })) {
      return {};
    }
    ++finished_;
    changed_.notify_all();
    lock.unlock();
    return cameras_->devices();
  }

  kit::media::CameraOpenResult open(const kit::media::CameraDevice& device) override {
    return cameras_->open(device);
  }

  /// Lets every listing, now and later, answer.
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  /// Listings begun, and those that answered.
  int started() const {
    std::lock_guard lock(mutex_);
    return started_;
  }
  int finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
  }
  /// Waits (5 s at most) until `count` listings have begun.
  bool waitUntilStarted(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return started_ >= count; });
  }

 private:
  std::shared_ptr<kit::media::TestCameraSource> cameras_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  int started_ = 0;
  int finished_ = 0;
};

}  // namespace camera_test
