/*
 * Tests a switch placed on a white content view in the fixture's window, driven by simulated taps
 * and drags, by setOn calls from code, and by reading rendered pixels. The fixture attaches a
 * valueChanged action that counts events, so each test can check both the on state and how many
 * changes were reported. Time moves only through advance(), which lets the knob's animation run
 * forward before presentation frames or values are read.
 */
#include "kit/ui/Switch.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/kit/graphics/Pixels.h"
#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::Point;

class SwitchTest : public ui_test::WindowFixture {
 protected:
  SwitchTest() {
    auto content = kit::make<kit::View>();
    content->setBackgroundColor(kit::Color::whiteColor());
    window_->setContentView(content);
    content->addSubview(toggle_);
    toggle_->addAction(kit::ControlEvent::valueChanged, [this](kit::Control&) { ++changes_; });
    // Layout is forced here so the switch and its content view have their frames before the first
    // simulated touch arrives.
    window_->layoutIfNeeded();
  }

  // Points on the switch at (100, 100), 51 x 31.
  static constexpr Point kLeft{110, 115};
  // Both points sit at mid-height (100 + 15) and are 10 and 42 points in from the switch's left
  // edge at x 100, so they land on opposite halves of its 51-point width.
  static constexpr Point kRight{142, 115};

  std::shared_ptr<kit::Switch> toggle_ = kit::make<kit::Switch>(Point{100, 100});
  int changes_ = 0;
};

TEST_F(SwitchTest, TapsAndDragsChangeTheValueAndReportEachChangeOnce) {
  struct Step {
    const char* name;
    std::function<void(SwitchTest&)> finger;
    bool on;
    int changes;
  };
  // The expected change counts add up across steps because the fixture and counter persist. The
  // fourth step drags right while the switch is already on, and the count stays at 3, so no event
  // is sent when the value does not actually change.
  const Step steps[] = {
      {"a tap turns it on", [](SwitchTest& t) { t.tap(kLeft); }, true, 1},
      {"a tap turns it off", [](SwitchTest& t) { t.tap(kRight); }, false, 2},
      {"dragging the knob right turns it on", [](SwitchTest& t) { t.drag(kLeft, kRight, 0.2); },
       true, 3},
      {"dragging right again leaves it on, silently",
       [](SwitchTest& t) { t.drag(kLeft, kRight, 0.2); }, true, 3},
      {"dragging left turns it off", [](SwitchTest& t) { t.drag(kRight, kLeft, 0.2); }, false, 4},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.finger(*this);
    // Each step waits a full second so any knob animation has finished before the value and count
    // are read.
    advance(1);
    EXPECT_EQ(toggle_->isOn(), step.on);
    EXPECT_EQ(changes_, step.changes);
  }
}

TEST_F(SwitchTest, SetOnFromCodeSlidesTheKnobAndSendsNothing) {
  // The knob is taken to be the switch's last subview; offX records its model position before the
  // change.
  const kit::View& knob = *toggle_->subviews().back();
  const double offX = knob.frame().minX();
  toggle_->setOn(true, true);
  EXPECT_TRUE(toggle_->isOn());
  advance(kit::Switch::kToggleDuration / 2);
  const double middle = knob.presentationFrame().minX();
  EXPECT_GT(middle, offX + 3);
  // setOn moves the model frame at once, so halfway through the animation the presentation frame
  // must sit more than 3 points clear of both the old and the new position.
  EXPECT_LT(middle, knob.frame().minX() - 3);
  advance(kit::Switch::kToggleDuration);
  // At rest the knob's right edge is at 49, which is 2 points inside the 51-point width.
  EXPECT_EQ(knob.presentationFrame().maxX(), 51 - 2);
  EXPECT_EQ(changes_, 0);
  // Setting the same value again without animation also sends nothing.
  toggle_->setOn(true);
  EXPECT_EQ(changes_, 0);
}

TEST_F(SwitchTest, TrackShowsGreenWhenOnAndLightGreyWhenOff) {
  // The end of the track the knob is away from.
  auto trackPixel = [this] {
    // Samples the end of the track the knob is away from: x 104 near the left edge when on, and x
    // 146 near the right edge when off.
    return render(*toggle_->superview(), {375, 667}).pixel(toggle_->isOn() ? 104 : 146, 115);
  };
  const std::uint32_t off = trackPixel();
  EXPECT_NEAR(pixels::red(off), 233, 4);
  // Equal red and green channels are expected for the grey off track.
  EXPECT_EQ(pixels::red(off), pixels::green(off));
  toggle_->setOn(true);
  const std::uint32_t on = trackPixel();
  EXPECT_TRUE(pixels::near(on, 0xFF34C759, 3));
  EXPECT_EQ(toggle_->sizeThatFits({}), kit::Switch::kSize);
}

}  // namespace
