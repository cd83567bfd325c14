#pragma once
// Tests of a themed call screen: the call screen tests' fresh process and finger, the
// style selected, the screen built from its scene in the "Main" storyboard, and a caller
// photo on request. Sound and vibration are off unless a test turns them on.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/ui/Storyboard.h"
#include "model/ICFileManager.h"
#include "model/QBTheme.h"
#include "tests/call/CallScreenFixture.h"

class ThemedCallTest : public CallScreenTest {
 protected:
  /// Selects `style` and shows its scene `identifier`, ringing after `delay` seconds.
  template <class Screen>
  Screen& showScene(const std::string& identifier, QBTheme style, int delay = 1) {
    QBTheme::setCurrent(style);
    if (start_->presentedViewController()) start_->dismiss(false);
    screen_ = kit::Storyboard::named("Main").instantiate<QBCallVC>(identifier);
    screen_->setDelay(delay);
    start_->present(screen_, false);
    return dynamic_cast<Screen&>(*screen_);
  }

  /// Gives the caller a photo of their own (a small plain picture).
  static void giveCallerPhoto() {
    kit::Canvas canvas({40, 40}, 1);
    canvas.fillEllipse(kit::Rect::make(0, 0, 40, 40), kit::Color::rgb(200, 120, 90));
    const auto file =
        std::filesystem::path(ICFileManager::shared().wallpapersDirectory()) / "contact.png";
    ASSERT_FALSE(canvas.snapshot().writePng(file).has_value());
  }

  /// A finger's tap in the middle of `view`, whatever view takes it (for a view that must
  /// not react to touches).
  void tapWhere(kit::View& view) {
    const kit::Point middle = view.convertToWindow(view.bounds().center());
    touch(kit::TouchPhase::began, middle);
    touch(kit::TouchPhase::ended, middle);
  }

  /// Where `view`'s bounds lie in the window.
  static kit::Rect windowRect(const kit::View& view) {
    const kit::Point origin = view.convertToWindow(view.bounds().origin);
    return kit::Rect::make(origin.x, origin.y, view.bounds().width(), view.bounds().height());
  }

  /// The resource an image view shows ("" for none or a decoded file).
  static std::string shownResource(const kit::ImageView& view) {
    return view.image() ? view.image()->resourceName() : "";
  }
};
