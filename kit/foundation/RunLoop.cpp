#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <utility>

#include "kit/foundation/Console.h"

namespace kit {

// One scheduled run of a task: a delayed call, a one-shot timer or a repeating timer.
struct RunLoop::Entry {
  double start = 0;     // due time of the first run
  double interval = 0;  // 0 for a one-shot entry
  std::uint64_t ticks =
      0;  // runs so far; a repeating entry is next due at start + ticks * interval
  double due = 0;
  std::uint64_t sequence = 0;  // breaks ties between entries due at the same instant
  Task task;
  std::atomic<bool> pending{true};
};

namespace {

// The longest single wait of a real-clock loop; it simply waits again afterwards.
constexpr double kLongestWait = 3600.0;

std::chrono::microseconds waitDuration(double seconds) {
  // Rounded up, so a wait for the next due time never wakes just before it.
  return std::chrono::ceil<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace

bool RunLoop::EntryOrder::operator()(const std::shared_ptr<Entry>& a,
                                     const std::shared_ptr<Entry>& b) const {
  // priority_queue keeps the "largest" on top: make that the earliest due, then the first
  // scheduled.
  if (a->due != b->due) return a->due > b->due;
  return a->sequence > b->sequence;
}

RunLoop::RunLoop() : RunLoop(std::make_shared<SteadyClock>()) {}

RunLoop::RunLoop(std::shared_ptr<Clock> clock)
    : clock_(clock ? std::move(clock) : std::make_shared<SteadyClock>()) {}

RunLoop::~RunLoop() {
  // Timers that outlive their loop must report that they will never fire.
  while (!entries_.empty()) {
    entries_.top()->pending = false;
    entries_.pop();
  }
}

RunLoop& RunLoop::main() {
  static RunLoop loop;
  return loop;
}

void RunLoop::reset(std::shared_ptr<Clock> clock) {
  std::vector<Task> droppedTasks;
  std::vector<std::shared_ptr<Entry>> droppedEntries;
  std::shared_ptr<Clock> oldClock;
  std::shared_ptr<const std::function<void()>> oldHandler;
  {
    std::lock_guard lock(mutex_);
    droppedTasks.swap(queued_);
    while (!entries_.empty()) {
      entries_.top()->pending = false;
      droppedEntries.push_back(entries_.top());
      entries_.pop();
    }
    oldClock = std::exchange(clock_, clock ? std::move(clock) : std::make_shared<SteadyClock>());
    // A wake handler belongs to the backend of the run that is being dropped.
    oldHandler = std::exchange(wakeHandler_, nullptr);
    quit_ = false;
    notifyLocked();
  }
  // Closures are destroyed here, outside the lock: their captures may call back into the loop.
  for (const auto& entry : droppedEntries) entry->task = nullptr;
}

void RunLoop::async(Task task) {
  if (!task) return;
  std::shared_ptr<const std::function<void()>> handler;
  {
    std::lock_guard lock(mutex_);
    queued_.push_back(std::move(task));
    notifyLocked();
    handler = wakeHandler_;
  }
  if (handler && *handler) (*handler)();
}

void RunLoop::after(double seconds, Task task) {
  if (!task) return;
  schedule(now() + (seconds > 0 ? seconds : 0.0), 0.0, std::move(task));
}

std::shared_ptr<RunLoop::Entry> RunLoop::schedule(double dueTime, double interval, Task task) {
  auto entry = std::make_shared<Entry>();
  entry->start = dueTime;
  entry->due = dueTime;
  entry->interval = interval > 0 ? interval : 0.0;
  entry->task = std::move(task);
  std::lock_guard lock(mutex_);
  entry->sequence = nextSequence_++;
  entries_.push(entry);
  notifyLocked();
  return entry;
}

void RunLoop::cancel(Entry& entry) {
  entry.pending = false;
  // Release the closure's captures now rather than when the entry comes due. A running
  // entry's task has been moved out by runEntry, so this never destroys a running closure.
  entry.task = nullptr;
}

bool RunLoop::isPending(const Entry& entry) {
  return entry.pending;
}

int RunLoop::runDue() {
  int count = runTasks(takeQueued());
  const double limit = now();
  while (auto entry = popDue(limit)) {
    runEntry(entry);
    ++count;
  }
  return count;
}

std::optional<double> RunLoop::secondsUntilNextEntry() const {
  std::lock_guard lock(mutex_);
  if (!queued_.empty()) return 0.0;
  dropCancelledLocked();
  if (entries_.empty()) return std::nullopt;
  return std::max(0.0, entries_.top()->due - clock_->now());
}

void RunLoop::runOnce(double maxWait) {
  {
    std::unique_lock lock(mutex_);
    if (queued_.empty() && !quit_) {
      double wait = maxWait > 0 ? std::min(maxWait, kLongestWait) : 0.0;
      dropCancelledLocked();
      if (!entries_.empty()) wait = std::min(wait, entries_.top()->due - clock_->now());
      if (wait > 0) {
        const std::uint64_t seen = generation_;
        wake_.wait_for(lock, waitDuration(wait), [&] { return generation_ != seen; });
      }
    }
  }
  runDue();
}

bool RunLoop::waitForQueued(double seconds) {
  std::unique_lock lock(mutex_);
  if (queued_.empty() && seconds > 0) {
    wake_.wait_for(lock, waitDuration(std::min(seconds, kLongestWait)),
                   [&] { return !queued_.empty(); });
  }
  return !queued_.empty();
}

void RunLoop::run() {
  while (true) {
    runOnce(kLongestWait);
    std::lock_guard lock(mutex_);
    if (quit_) {
      quit_ = false;
      return;
    }
  }
}

void RunLoop::quit() {
  std::shared_ptr<const std::function<void()>> handler;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    notifyLocked();
    handler = wakeHandler_;
  }
  if (handler && *handler) (*handler)();
}

void RunLoop::advance(double seconds) {
  std::shared_ptr<VirtualClock> virtualClock;
  {
    std::lock_guard lock(mutex_);
    virtualClock = std::dynamic_pointer_cast<VirtualClock>(clock_);
  }
  if (!virtualClock) {
    console::log("run loop: advance() needs a virtual clock; running what is due instead");
    runDue();
    return;
  }
  const double target = virtualClock->now() + (seconds > 0 ? seconds : 0.0);
  while (true) {
    // Queued work runs at the current instant before time moves on.
    while (runTasks(takeQueued()) > 0) {
    }
    auto entry = popDue(target);
    if (!entry) break;
    virtualClock->set(entry->due);
    runEntry(entry);
  }
  virtualClock->set(target);
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  wakeHandler_ =
      handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
}

std::vector<RunLoop::Task> RunLoop::takeQueued() {
  std::vector<Task> tasks;
  std::lock_guard lock(mutex_);
  tasks.swap(queued_);
  return tasks;
}

int RunLoop::runTasks(std::vector<Task> tasks) {
  for (auto& task : tasks) task();
  return static_cast<int>(tasks.size());
}

std::shared_ptr<RunLoop::Entry> RunLoop::popDue(double limit) {
  std::lock_guard lock(mutex_);
  dropCancelledLocked();
  if (entries_.empty() || entries_.top()->due > limit) return nullptr;
  auto entry = entries_.top();
  entries_.pop();
  return entry;
}

void RunLoop::dropCancelledLocked() const {
  while (!entries_.empty() && !entries_.top()->pending) entries_.pop();
}

void RunLoop::runEntry(const std::shared_ptr<Entry>& entry) {
  if (!entry->pending) return;
  // The closure runs from a local: invalidating the timer (or destroying its handle) from
  // inside the tick must not destroy the closure that is running.
  Task task = std::exchange(entry->task, nullptr);
  if (entry->interval <= 0) {
    entry->pending = false;
    task();
    return;
  }
  task();
  if (!entry->pending) return;  // invalidated during its own tick, or the loop was reset
  entry->task = std::move(task);
  reschedule(entry);
}

void RunLoop::reschedule(const std::shared_ptr<Entry>& entry) {
  // Due times are counted from the start, so ticks never drift; a tick that ran late (a busy
  // real loop) skips the ticks it missed instead of firing them in a burst.
  const double current = now();
  entry->ticks += 1;
  double next = entry->start + static_cast<double>(entry->ticks) * entry->interval;
  if (next <= current) {
    entry->ticks =
        static_cast<std::uint64_t>(std::floor((current - entry->start) / entry->interval)) + 1;
    next = entry->start + static_cast<double>(entry->ticks) * entry->interval;
    if (next <= current) {
      entry->ticks += 1;
      next = entry->start + static_cast<double>(entry->ticks) * entry->interval;
    }
  }
  std::lock_guard lock(mutex_);
  entry->due = next;
  entry->sequence = nextSequence_++;
  entries_.push(entry);
  notifyLocked();
}

void RunLoop::notifyLocked() {
  ++generation_;
  wake_.notify_all();
}

}  // namespace kit
