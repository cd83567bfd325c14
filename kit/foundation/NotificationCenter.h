#pragma once
// Named notifications without payload. An observer is a closure; it is removed by its
// token, or automatically once the object that owns it is gone: a closure is never
// called for a destroyed owner.
//
// post() may be called from any thread. An observer added with Delivery::posting runs
// synchronously on the posting thread; one added with Delivery::mainQueue is handed to
// the main run loop and runs there (if its owner is still alive and it was not removed by
// then). Handlers are never called with the centre locked: a handler may add or remove
// observers, including itself. An observer removed during a post is not called after the
// removal; one added during a post first hears the next post.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kit {

class NotificationCenter {
 public:
  using Token = std::uint64_t;
  enum class Delivery { posting, mainQueue };

  /// The process-wide centre.
  static NotificationCenter& defaultCenter();

  /// Observes `name` for as long as `owner` lives; returns a token for removeObserver.
  Token addObserver(const std::string& name, std::weak_ptr<const void> owner,
                    std::function<void()> handler, Delivery delivery = Delivery::posting);
  /// Observes `name` until removeObserver(token).
  Token addObserver(const std::string& name, std::function<void()> handler,
                    Delivery delivery = Delivery::posting);
  /// Stops the observer with this token (unknown tokens are ignored).
  void removeObserver(Token token);
  /// Delivers `name` to its observers, in the order they were added.
  void post(const std::string& name);
  /// Number of live observers of `name` (for diagnostics and tests).
  std::size_t observerCount(const std::string& name);

 private:
  struct Observer;
  using ObserverList = std::vector<std::shared_ptr<Observer>>;
  Token insert(std::shared_ptr<Observer> observer);
  ObserverList takeDeadLocked();

  std::mutex mutex_;
  std::vector<std::shared_ptr<Observer>> observers_;
  Token nextToken_ = 1;
};

/// An observation owned by its holder: destroying it removes the observer.
class Observation {
 public:
  Observation() = default;
  Observation(NotificationCenter& center, NotificationCenter::Token token)
      : center_(&center), token_(token) {}
  ~Observation() { reset(); }
  Observation(Observation&& other) noexcept;
  Observation& operator=(Observation&& other) noexcept;
  Observation(const Observation&) = delete;
  Observation& operator=(const Observation&) = delete;
  /// Removes the observer now.
  void reset();

 private:
  NotificationCenter* center_ = nullptr;
  NotificationCenter::Token token_ = 0;
};

}  // namespace kit
