#pragma once
// Keeps the display from blanking or locking while something on screen needs it awake.
//
// Whoever needs the display awake takes a Hold and keeps it for as long as that need
// lasts; the display may blank again once the last hold is gone. The backend installs the
// switch that does it on the platform (SDL's screensaver switch, which also speaks the
// desktop's inhibit interface) and is told every change; the headless backend records it.
// Without a switch the state is only kept here. Main thread only.

#include <functional>

namespace kit {

class IdleInhibitor {
 public:
  /// One reason to keep the display awake; released when it goes (or on release()).
  class Hold {
   public:
    Hold() = default;
    ~Hold() { release(); }
    Hold(Hold&& other) noexcept : active_(other.active_) { other.active_ = false; }
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    /// True while this hold keeps the display awake.
    bool isActive() const { return active_; }
    /// Gives the hold up; the display may blank once no other hold is left.
    void release();

   private:
    friend class IdleInhibitor;
    explicit Hold(bool active) : active_(active) {}
    bool active_ = false;
  };

  /// What a backend installs: called with true when the display must stay awake, false
  /// when it may blank again.
  using Switch = std::function<void(bool inhibited)>;

  /// A new hold: the display stays awake until it and every other hold are released.
  static Hold hold();
  /// True while at least one hold keeps the display awake.
  static bool isInhibited();
  /// How many holds are alive.
  static int holdCount();
  /// Installs the platform's switch and tells it the current state at once; an empty one
  /// removes it (the state is kept, nobody is told).
  static void setSwitch(Switch platformSwitch);
};

}  // namespace kit
