#pragma once
// The fixture of the window and gesture tests: the view-test fixture plus a window on a
// small screen, a canvas to draw its frames into, and a finger that taps, holds and
// drags in virtual time.

#include <memory>

#include "kit/graphics/Canvas.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UiFixture.h"

namespace ui_test {

/// A view that records the touches it receives.
class TouchRecorder : public kit::View {
 public:
  using View::View;
  std::vector<kit::TouchPhase> phases;
  kit::Point lastLocation;

  void touchesBegan(const kit::Touch& touch) override { record(touch); }
  void touchesMoved(const kit::Touch& touch) override { record(touch); }
  void touchesEnded(const kit::Touch& touch) override { record(touch); }
  void touchesCancelled(const kit::Touch& touch) override { record(touch); }

 private:
  void record(const kit::Touch& touch) {
    phases.push_back(touch.phase);
    lastLocation = touch.locationIn(*this);
  }
};

class WindowFixture : public UiFixture {
 protected:
  WindowFixture() {
    kit::Screen::main().configure({375, 667}, 2);
    window_ = std::make_unique<kit::Window>();
  }
  ~WindowFixture() override {
    window_.reset();
    kit::Screen::main().configure({390, 844}, 3);
  }

 public:
  // The finger (public so that tables of cases can hold input steps as lambdas).
  using UiFixture::advance;
  void down(kit::Point at) { window_->dispatchTouch(kit::TouchPhase::began, at); }
  void move(kit::Point to) { window_->dispatchTouch(kit::TouchPhase::moved, to); }
  void up(kit::Point at) { window_->dispatchTouch(kit::TouchPhase::ended, at); }
  /// Down, held for `hold` seconds of virtual time, up.
  void tap(kit::Point at, double hold = 0.05) {
    down(at);
    advance(hold);
    up(at);
  }
  /// Down at `from`, moved in `steps` over `seconds` to `to`, up.
  void drag(kit::Point from, kit::Point to, double seconds, int steps = 10) {
    down(from);
    for (int i = 1; i <= steps; ++i) {
      advance(seconds / steps);
      const double t = static_cast<double>(i) / steps;
      move({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    up(to);
  }

 protected:
  /// Draws a frame if the window needs one; true when it drew.
  bool renderIfNeeded() { return window_->renderIfNeeded(canvas_); }

  std::unique_ptr<kit::Window> window_;
  kit::Canvas canvas_{{375, 667}, 1};
};

}  // namespace ui_test
