#pragma once
// The fixture of the call-control tests: a window on a virtual clock with a finger (the
// view tests' window fixture), the device date pinned after the plain look's cut-over
// (or before it, for the plain look), the default style selected, and a folder the
// rendered pictures go to for review by eye.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "kit/foundation/Date.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/ViewRenderer.h"
#include "model/QBTheme.h"
#include "model/QBUglyUI.h"
#include "tests/kit/ui/WindowFixture.h"

class CallControlsTest : public ui_test::WindowFixture {
 protected:
  CallControlsTest() {
    usePlainLook(false);
    QBTheme::setCurrent(QBTheme::default_);
    root_->setBackgroundColor(kit::Color::hex(0x1C2430));
    window_->setContentView(root_);
  }
  ~CallControlsTest() override {
    kit::date::setOverride(std::nullopt);
    QBTheme::setCurrent(QBTheme::default_);
  }

  /// Pins the device date a day before (plain look) or after the cut-over instant.
  static void usePlainLook(bool plain) {
    kit::date::setOverride(QBUglyUI::cutOverInstant + (plain ? -86400 : 86400));
  }

  /// Lays the window's views out, as the window does before each frame.
  void layOut() { window_->rootView().layoutIfNeeded(); }

  /// Draws `view`'s area of the window over a backdrop (what the call screen shows
  /// under the controls) and writes it as <gallery>/call-controls/<name>.png.
  void writePicture(kit::View& view, const std::string& name) {
    layOut();
    const kit::Rect area = view.frame().inset(kit::EdgeInsets::all(-16));
    kit::Canvas canvas(area.size, 3);
    canvas.translate(-area.minX(), -area.minY());
    kit::ViewRenderer::draw(window_->rootView(), canvas);
    const char* env = std::getenv("QUIBO_GALLERY_DIR");
    auto dir = (env ? std::filesystem::path(env) : std::filesystem::current_path() / "gallery") /
               "call-controls";
    std::filesystem::create_directories(dir);
    auto error = canvas.snapshot().writePng(dir / (name + ".png"));
    EXPECT_FALSE(error.has_value()) << *error;
  }

  std::shared_ptr<kit::View> root_ = kit::make<kit::View>();
};
