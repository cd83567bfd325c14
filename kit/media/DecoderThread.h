#pragma once
// The worker thread of a decoder and what it shares with the reader: the decoder keeps its
// buffer under `mutex` and signals every change of it, and of the flags here, on `changed`.

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace kit::media {

class DecoderThread {
 public:
  DecoderThread() = default;
  DecoderThread(const DecoderThread&) = delete;
  DecoderThread& operator=(const DecoderThread&) = delete;
  /// A decoder stops its thread in its own destructor, before its members go.
  ~DecoderThread() { stop(); }

  /// Runs `loop` on a new thread, unless one runs already or decoding has ended.
  void start(std::function<void()> loop) {
    std::lock_guard lock(mutex);
    if (thread_.joinable() || ended) return;
    active = true;
    thread_ = std::thread([this, loop = std::move(loop)] {
      loop();
      std::lock_guard done(mutex);
      active = false;
      changed.notify_all();
    });
  }

  /// Asks the loop to stop (it checks `stopRequested` whenever it waits) and waits for it.
  void stop() {
    {
      std::lock_guard lock(mutex);
      stopRequested = true;
    }
    changed.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex);
    stopRequested = false;
    active = false;
  }

  /// Decoding has ended: at the end of the data, or on an error when `withError`.
  void finish(bool withError) {
    std::lock_guard lock(mutex);
    ended = true;
    failed = withError;
    changed.notify_all();
  }

  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;               // the loop has pushed its last item
  std::atomic<bool> failed{false};  // ... because of an error
  bool stopRequested = false;
  bool active = false;  // a loop is running (a reader may wait for it)

 private:
  std::thread thread_;
};

}  // namespace kit::media
