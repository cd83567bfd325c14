/*
 * Keeps observers as shared records in one list guarded by a mutex. Adding, counting and posting
 * first prune observers that were removed or whose owner expired, and destroy them only after
 * unlocking. post copies the matching observers under the lock and calls them outside it, directly
 * or through the main run loop; each call checks the removed flag and the owner again when it
 * runs.
 */
#include "kit/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <utility>

#include "kit/foundation/RunLoop.h"

namespace kit {

struct NotificationCenter::Observer {
  Token token = 0;
  std::string name;
  bool owned = false;  // has an owner whose death ends the observation
  std::weak_ptr<const void> owner;
  std::function<void()> handler;
  Delivery delivery = Delivery::posting;
  // Atomic because deliver reads it outside the mutex, possibly on another thread, while
  // removeObserver sets it.
  std::atomic<bool> removed{false};

  bool isLive() const { return !removed && (!owned || !owner.expired()); }

  /// Calls the handler unless removed, holding the owner for the whole call so that it
  /// cannot be destroyed while its closure runs.
  void deliver() const {
    if (removed) return;
    std::shared_ptr<const void> ownerDuringCall;
    if (owned) {
      ownerDuringCall = owner.lock();
      // An owner that expired after post copied the observer turns the call into a no-op.
      if (!ownerDuringCall) return;
    }
    handler();
  }
};

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name,
                                                          std::weak_ptr<const void> owner,
                                                          std::function<void()> handler,
                                                          Delivery delivery) {
  auto observer = std::make_shared<Observer>();
  observer->name = name;
  observer->owned = true;
  observer->owner = std::move(owner);
  observer->handler = std::move(handler);
  observer->delivery = delivery;
  return insert(std::move(observer));
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name,
                                                          std::function<void()> handler,
                                                          Delivery delivery) {
  auto observer = std::make_shared<Observer>();
  observer->name = name;
  observer->handler = std::move(handler);
  observer->delivery = delivery;
  return insert(std::move(observer));
}

void NotificationCenter::removeObserver(Token token) {
  // Destroying the handler may run captures that call removeObserver again, which would deadlock
  // under the mutex.
  std::shared_ptr<Observer> removed;  // destroyed after the lock is released
  std::lock_guard lock(mutex_);
  auto found = std::find_if(observers_.begin(), observers_.end(),
                            [token](const auto& observer) { return observer->token == token; });
  if (found == observers_.end()) return;
  (*found)->removed = true;
  removed = std::move(*found);
  observers_.erase(found);
}

void NotificationCenter::post(const std::string& name) {
  // targets keep each observer alive through its call even if it is removed meanwhile.
  ObserverList targets;
  ObserverList dead;
  {
    std::lock_guard lock(mutex_);
    dead = takeDeadLocked();
    for (const auto& observer : observers_) {
      if (observer->name == name) targets.push_back(observer);
    }
  }
  for (const auto& observer : targets) {
    if (observer->delivery == Delivery::posting) {
      observer->deliver();
    } else {
      // The lambda holds the observer by shared pointer, so it outlives removal; deliver then sees
      // the flag and does nothing.
      RunLoop::main().async([observer] { observer->deliver(); });
    }
  }
}

std::size_t NotificationCenter::observerCount(const std::string& name) {
  ObserverList dead;
  std::lock_guard lock(mutex_);
  dead = takeDeadLocked();
  return static_cast<std::size_t>(
      std::count_if(observers_.begin(), observers_.end(),
                    [&name](const auto& observer) { return observer->name == name; }));
}

NotificationCenter::Token NotificationCenter::insert(std::shared_ptr<Observer> observer) {
  // An empty handler is refused with token 0, which no observer ever gets because tokens start at
  // 1.
  if (!observer->handler) return 0;
  ObserverList dead;
  std::lock_guard lock(mutex_);
  dead = takeDeadLocked();
  observer->token = nextToken_++;
  observers_.push_back(std::move(observer));
  return observers_.back()->token;
}

NotificationCenter::ObserverList NotificationCenter::takeDeadLocked() {
  // The caller destroys what is returned after unlocking: a closure's captures may remove
  // observers themselves when they go.
  ObserverList dead;
  // stable_partition keeps live observers in insertion order, which post relies on for delivery
  // order.
  auto firstDead = std::stable_partition(observers_.begin(), observers_.end(),
                                         [](const auto& observer) { return observer->isLive(); });
  std::move(firstDead, observers_.end(), std::back_inserter(dead));
  observers_.erase(firstDead, observers_.end());
  return dead;
}

Observation::Observation(Observation&& other) noexcept
    : center_(std::exchange(other.center_, nullptr)), token_(std::exchange(other.token_, 0)) {}

// The current observation is removed before taking over the other's.
Observation& Observation::operator=(Observation&& other) noexcept {
  if (this != &other) {
    reset();
    center_ = std::exchange(other.center_, nullptr);
    token_ = std::exchange(other.token_, 0);
  }
  return *this;
}

void Observation::reset() {
  if (center_ && token_ != 0) center_->removeObserver(token_);
  center_ = nullptr;
  token_ = 0;
}

}  // namespace kit
