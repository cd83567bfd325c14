#pragma once
// The fixture of the view tests: the main run loop on a virtual clock that starts at 0, a
// clean display flag, and a helper that draws a view tree into pixels.

#include <gtest/gtest.h>

#include <memory>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Display.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewRenderer.h"

namespace ui_test {

class UiFixture : public testing::Test {
 protected:
  UiFixture() {
    kit::RunLoop::main().reset(clock_);
    kit::Display::clear();
  }
  ~UiFixture() override { kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>()); }

  /// Moves virtual time forward, running everything that falls due.
  static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
  /// The main loop's time in seconds.
  static double now() { return kit::RunLoop::main().now(); }

  /// Draws `root` (placed by its frame) on a transparent canvas of `size` points.
  static kit::Image render(kit::View& root, kit::Size size, double scale = 1) {
    kit::Canvas canvas(size, scale);
    kit::ViewRenderer::draw(root, canvas);
    return canvas.snapshot();
  }

  std::shared_ptr<kit::VirtualClock> clock_ = std::make_shared<kit::VirtualClock>();
};

}  // namespace ui_test
