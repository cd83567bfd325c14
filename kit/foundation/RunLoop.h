#pragma once
// The main run loop: one thread runs every UI change, timer, delayed call and
// callback, in due-time order.
//
// - async(fn) queues work for the next turn; it is the one call that is safe from any
//   thread (decoders, capture and the audio device hand results back through it).
// - after(seconds, fn) runs fn once when the delay has passed (perform-after-delay).
// - Timers (Timer.h) are one-shot or repeating and are cancelled by their handle.
// - Time comes from a Clock: SteadyClock in the app, VirtualClock in tests, where
//   advance(seconds) runs everything that falls due, in time order, including work
//   scheduled by that work, and leaves the clock at now + seconds.
// Entries due at the same instant run in the order they were scheduled. In each turn the
// queued async work runs first, then the entries that are due.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <vector>

#include "kit/foundation/Clock.h"

namespace kit {

class VirtualClock;

class RunLoop {
 public:
  using Task = std::function<void()>;

  /// A loop on the real steady clock.
  RunLoop();
  /// A loop on the given clock.
  explicit RunLoop(std::shared_ptr<Clock> clock);
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  /// The process's main loop (created on first use, on the steady clock).
  static RunLoop& main();

  /// Replaces the clock and drops every pending entry (tests start from a clean loop).
  void reset(std::shared_ptr<Clock> clock);
  /// The loop's clock.
  const Clock& clock() const { return *clock_; }
  /// The loop's current time in seconds.
  double now() const { return clock_->now(); }

  /// Queues `task` for the next turn of the loop. Safe from any thread.
  void async(Task task);
  /// Runs `task` once, `seconds` from now (negative delays count as 0).
  void after(double seconds, Task task);

  /// Runs every queued task and every entry due by now; returns how many ran.
  int runDue();
  /// Seconds until the next scheduled entry, 0 when work is queued, nothing when idle.
  std::optional<double> secondsUntilNextEntry() const;
  /// Real-clock loop: waits (at most `maxWait` seconds) for work, then runs what is due.
  void runOnce(double maxWait);
  /// Real-clock loop: runs until quit() is called.
  void run();
  /// Makes run() return after the current turn. Safe from any thread.
  void quit();

  /// Waits at most `seconds` of real time, on any clock, until async() has queued work
  /// (true) without running it; false when none came. A virtual-clock loop uses it to let
  /// other threads and processes deliver while it steps.
  bool waitForQueued(double seconds);

  /// Virtual-clock loop: moves time forward, running everything that falls due in order.
  void advance(double seconds);

  /// Called (from any thread) whenever async() queues work, so a backend waiting on its
  /// own event source (SDL) can wake up. Replaces any previous handler.
  void setWakeHandler(std::function<void()> handler);

  // Internal: used by Timer.
  struct Entry;
  /// Schedules `task` at `dueTime`, then every `interval` seconds when interval > 0.
  std::shared_ptr<Entry> schedule(double dueTime, double interval, Task task);
  /// Stops an entry for good and releases its task (main thread).
  static void cancel(Entry& entry);
  /// True while the entry may still run (not cancelled, not a fired one-shot).
  static bool isPending(const Entry& entry);

 private:
  struct EntryOrder {
    bool operator()(const std::shared_ptr<Entry>& a, const std::shared_ptr<Entry>& b) const;
  };

  std::vector<Task> takeQueued();
  int runTasks(std::vector<Task> tasks);
  std::shared_ptr<Entry> popDue(double limit);
  void dropCancelledLocked() const;
  void runEntry(const std::shared_ptr<Entry>& entry);
  void reschedule(const std::shared_ptr<Entry>& entry);
  void notifyLocked();

  std::shared_ptr<Clock> clock_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Task> queued_;
  // Mutable so that const queries can drop cancelled entries from the top.
  mutable std::priority_queue<std::shared_ptr<Entry>, std::vector<std::shared_ptr<Entry>>,
                              EntryOrder>
      entries_;
  std::uint64_t nextSequence_ = 0;
  std::uint64_t generation_ = 0;  // bumped by anything a waiting runOnce must notice
  bool quit_ = false;
  std::shared_ptr<const std::function<void()>> wakeHandler_;
};

}  // namespace kit
