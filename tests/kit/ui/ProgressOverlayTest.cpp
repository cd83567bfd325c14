/*
 * Tests a progress overlay shown over a window's root view. While shown it swallows taps, it stops
 * blocking as soon as dismissal starts its fade, and it leaves the view tree once the fade ends. A
 * second test checks the panel's size and centring for empty, short and long text. The fixture
 * puts a counting button under the overlay, so any tap that gets through shows up in the count.
 */
#include "kit/ui/ProgressOverlay.h"

#include <gtest/gtest.h>

#include <memory>

#include "kit/ui/Button.h"
#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::Rect;

class ProgressOverlayTest : public ui_test::WindowFixture {
 protected:
  ProgressOverlayTest() {
    // The tap point (150, 325) used below is this button's centre.
    button_ = kit::make<kit::Button>(Rect::make(100, 300, 100, 50));
    button_->addAction(kit::ControlEvent::touchUpInside, [this](kit::Control&) { ++taps_; });
    window_->rootView().addSubview(button_);
  }

  std::shared_ptr<kit::Button> button_;
  int taps_ = 0;
};

TEST_F(ProgressOverlayTest, BlocksTouchesWhileShownAndLeavesWhenDismissed) {
  auto overlay = kit::ProgressOverlay::show(*window_, "Saving the video");
  EXPECT_EQ(overlay->superview(), &window_->rootView());
  EXPECT_EQ(window_->rootView().findByName("progressText") != nullptr, true);
  tap({150, 325});
  // Time passes between the two taps, showing that the block lasts and is not only for the first
  // touch.
  advance(1);
  tap({150, 325});
  EXPECT_EQ(taps_, 0);

  overlay->dismiss();
  overlay->dismiss();  // a second dismissal changes nothing
  tap({150, 325});     // the fading overlay no longer stands in the way
  EXPECT_EQ(taps_, 1);
  // The extra 0.05 s puts the clock past the end of the fade, after which the overlay is gone from
  // the tree.
  advance(kit::ProgressOverlay::kFadeDuration + 0.05);
  EXPECT_EQ(overlay->superview(), nullptr);
  EXPECT_EQ(window_->rootView().findByName("progressOverlay"), nullptr);
}

TEST_F(ProgressOverlayTest, PanelFitsItsTextAndStaysCentred) {
  struct Case {
    const char* text;
    bool showsLabel;
  };
  for (const Case& c : {Case{"", false}, Case{"Exporting", true},
                        Case{"Exporting a long video to the library, please wait", true}}) {
    auto overlay = kit::ProgressOverlay::show(*window_, c.text);
    window_->layoutIfNeeded();
    const kit::View* panel = overlay->subviews().front().get();
    const Rect frame = panel->frame();
    // The window here measures 375 by 667 points, so the panel's centre must sit at (187.5, 333.5)
    // within half a point.
    EXPECT_NEAR(frame.midX(), 375 / 2.0, 0.5) << c.text;
    EXPECT_NEAR(frame.midY(), 667 / 2.0, 0.5) << c.text;
    EXPECT_LE(frame.width(), 260) << c.text;
    const kit::View* label = overlay->findByName("progressText");
    // Empty text hides the label; any other text shows it and keeps its bottom within the panel's
    // height.
    EXPECT_EQ(!label->isHidden(), c.showsLabel) << c.text;
    if (c.showsLabel) {
      EXPECT_LE(label->frame().maxY(), frame.height()) << c.text;
    }
    // Each case removes its overlay, so the next case starts with only the button under the root
    // view.
    overlay->removeFromSuperview();
  }
}

}  // namespace
