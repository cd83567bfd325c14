/*
 * A fake camera source whose State is shared through shared_ptr with every stream it opens. This
 * way unplugging a camera reaches streams already open. read() loops under the state mutex: it
 * checks for an unplug, then an interrupt, then whether a new frame index has fallen due on the
 * main run loop's clock. It waits in 2 ms slices until the deadline. unplug() and interrupt()
 * notify the condition variable to cut a wait short. devices() and open() consult the same state,
 * and open() counts every attempt.
 */
#include "kit/media/TestCameraSource.h"

#include <chrono>
#include <cmath>
#include <condition_variable>

#include "kit/foundation/RunLoop.h"
#include "kit/media/TestCameraPicture.h"

namespace kit::media {

// The mutex guards every member here as well as each stream's interrupted_. changed is notified on
// unplug and interrupt.
struct TestCameraSource::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::set<std::string> unplugged;
  std::map<std::string, std::string> openErrors;
  int opens = 0;
};

namespace {

// How often a waiting read looks at the run loop's clock: virtual time moves in jumps on
// the main thread, and nothing wakes this worker when it does.
constexpr auto kClockPoll = std::chrono::milliseconds(2);

class TestCameraStream : public CameraStream {
 public:
  TestCameraStream(std::shared_ptr<TestCameraSource::State> state, CameraDevice device)
      : state_(std::move(state)), device_(std::move(device)) {}

  // A negative timeout counts as 0, so the loop checks once. Only the newest due frame is
  // returned, and any in between are skipped. At 1.05 s the due frame is floor(31.5) = 31, stamped
  // 31/30 ≈ 1.033 s.
  CameraRead read(double timeoutSeconds) override {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(std::max(timeoutSeconds, 0.0));
    std::unique_lock lock(state_->mutex);
    for (;;) {
      if (state_->unplugged.count(device_.id))
        return CameraRead::gone(device_.name + " was unplugged");
      if (interrupted_) {
        // Consumed here, so one interrupt ends exactly one read.
        interrupted_ = false;
        return CameraRead::none();
      }
      // The picture due now: frames fall on whole multiples of 1/kFrameRate.
      const double due = std::floor(RunLoop::main().now() * TestCameraSource::kFrameRate);
      if (due > lastFrame_) {
        lastFrame_ = due;
        // Rendering happens without the lock, so unplug() and interrupt() do not wait on it.
        lock.unlock();
        CameraFrame frame =
            test_camera_picture::render(position(), due / TestCameraSource::kFrameRate);
        frame.time = due / TestCameraSource::kFrameRate;
        return CameraRead::picture(std::move(frame));
      }
      if (std::chrono::steady_clock::now() >= deadline) return CameraRead::none();
      // A timed wait, because clock jumps notify nothing; unplug and interrupt end the wait early.
      state_->changed.wait_for(lock, kClockPoll);
    }
  }

  void interrupt() override {
    std::lock_guard lock(state_->mutex);
    interrupted_ = true;
    state_->changed.notify_all();
  }

 private:
  CameraPosition position() const {
    return device_.location == CameraLocation::back ? CameraPosition::back : CameraPosition::front;
  }

  std::shared_ptr<TestCameraSource::State> state_;
  CameraDevice device_;
  // Starting at -1 lets frame 0, due at time 0, be delivered on the first read.
  double lastFrame_ = -1;
  bool interrupted_ = false;  // guarded by state_->mutex
};

}  // namespace

TestCameraSource::TestCameraSource() : state_(std::make_shared<State>()) {}
TestCameraSource::~TestCameraSource() = default;

// Unplugged cameras are left out; nothing here plugs them back in.
std::vector<CameraDevice> TestCameraSource::devices() {
  const std::vector<CameraDevice> all = {
      {kFrontId, "Test Camera (front)", CameraLocation::front},
      {kBackId, "Test Camera (back)", CameraLocation::back},
  };
  std::lock_guard lock(state_->mutex);
  std::vector<CameraDevice> present;
  for (const CameraDevice& device : all) {
    if (!state_->unplugged.count(device.id)) present.push_back(device);
  }
  return present;
}

CameraOpenResult TestCameraSource::open(const CameraDevice& device) {
  std::lock_guard lock(state_->mutex);
  // Failed opens count too. An unplugged camera is reported before any error set for it.
  ++state_->opens;
  if (state_->unplugged.count(device.id)) return device.name + " is not connected";
  if (auto error = state_->openErrors.find(device.id); error != state_->openErrors.end()) {
    return error->second;
  }
  return std::make_unique<TestCameraStream>(state_, device);
}

void TestCameraSource::unplug(const std::string& id) {
  std::lock_guard lock(state_->mutex);
  state_->unplugged.insert(id);
  state_->changed.notify_all();
}

void TestCameraSource::setOpenError(const std::string& id, const std::string& error) {
  std::lock_guard lock(state_->mutex);
  // An empty error removes the entry, so opening succeeds again.
  if (error.empty()) {
    state_->openErrors.erase(id);
  } else {
    state_->openErrors[id] = error;
  }
}

int TestCameraSource::openCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->opens;
}

}  // namespace kit::media
