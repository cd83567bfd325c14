/*
 * Checks how a control turns touches into control events, highlighting and tracking. A
 * ProbeControl, 100 x 40 points at (200, 300) in a 600 x 800 parent, gets a recording handler for
 * each of the six touch events, so a test compares the exact sequence one touch sent. Touches are
 * built in the control's coordinates and shifted by kLeft and kTop into window points. The probe's
 * hooks can refuse tracking and count whether end or cancel ran.
 */
#include "kit/ui/Control.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"

namespace {

using kit::ControlEvent;
using Events = std::vector<ControlEvent>;

/// A control whose tracking hooks can refuse, and which records which hooks ran.
class ProbeControl : public kit::Control {
 public:
  using Control::Control;
  // Returned by beginTracking; false makes the control decline the touch at its start.
  bool acceptsBegin = true;
  bool acceptsContinue = true;
  int endTrackingCalls = 0;
  int cancelTrackingCalls = 0;

  bool beginTracking(const kit::Touch&) override { return acceptsBegin; }
  bool continueTracking(const kit::Touch&) override { return acceptsContinue; }
  void endTracking(const kit::Touch&) override { ++endTrackingCalls; }
  void cancelTracking(const kit::Touch&) override { ++cancelTrackingCalls; }
};

// The six events the fixture records; valueChanged is left out, so the tests that send it add
// their own handlers.
constexpr ControlEvent kAllEvents[] = {
    ControlEvent::touchDown,     ControlEvent::touchDragInside, ControlEvent::touchDragOutside,
    ControlEvent::touchUpInside, ControlEvent::touchUpOutside,  ControlEvent::touchCancel,
};

class ControlTest : public testing::Test {
 protected:
  ControlTest() {
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    parent_->addSubview(control_);
    for (ControlEvent event : kAllEvents) {
      // Each handler captures its own event by value and appends it to events_, so the log keeps
      // events in the order they were sent.
      control_->addAction(event, [this, event](kit::Control&) { events_.push_back(event); });
    }
  }

  /// A touch at (x, y) in the control's coordinates (the parent is the window's root).
  kit::Touch touch(kit::TouchPhase phase, double x, double y) const {
    kit::Touch t;
    t.phase = phase;
    // For example touch(50, 20) lies at window point (250, 320), which is the control's point (50,
    // 20) because the parent sits at the origin.
    t.windowLocation = {x + kLeft, y + kTop};
    t.previousWindowLocation = t.windowLocation;
    t.view = control_.get();
    return t;
  }
  void began(double x, double y) { control_->touchesBegan(touch(kit::TouchPhase::began, x, y)); }
  void moved(double x, double y) { control_->touchesMoved(touch(kit::TouchPhase::moved, x, y)); }
  void ended(double x, double y) { control_->touchesEnded(touch(kit::TouchPhase::ended, x, y)); }

  static constexpr double kLeft = 200, kTop = 300;
  std::shared_ptr<kit::View> parent_ = kit::make<kit::View>(kit::Rect::make(0, 0, 600, 800));
  std::shared_ptr<ProbeControl> control_ =
      kit::make<ProbeControl>(kit::Rect::make(kLeft, kTop, 100, 40));
  Events events_;
};

TEST_F(ControlTest, TapSendsDownThenUpInsideAndHighlightsOnlyWhilePressed) {
  began(50, 20);
  EXPECT_TRUE(control_->isHighlighted());
  EXPECT_TRUE(control_->isTracking());
  ended(50, 20);
  EXPECT_EQ(events_, (Events{ControlEvent::touchDown, ControlEvent::touchUpInside}));
  EXPECT_FALSE(control_->isHighlighted());
  EXPECT_FALSE(control_->isTracking());
  EXPECT_EQ(control_->endTrackingCalls, 1);
}

TEST_F(ControlTest, DragsCountAsInsideWithinSeventyPointsOfTheBounds) {
  struct Case {
    double x, y;
    ControlEvent event;
  };
  // The control spans x 0 to 100 and y 0 to 40, so the inside band runs from -70 to 170 across and
  // from -70 to 110 down. 169 and -69 fall inside it; 171, -71 and 111 fall outside.
  const Case cases[] = {
      {150, 20, ControlEvent::touchDragInside},   // 50 right of the bounds
      {169, 20, ControlEvent::touchDragInside},   // just inside the slop
      {171, 20, ControlEvent::touchDragOutside},  // just past it
      {50, -69, ControlEvent::touchDragInside},  {50, -71, ControlEvent::touchDragOutside},
      {-69, 20, ControlEvent::touchDragInside},  {50, 111, ControlEvent::touchDragOutside},
  };
  // One touch goes down, then each case is a further move of that same touch. The log is cleared
  // first, so only that move's event is compared.
  began(50, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << ", " << c.y);
    events_.clear();
    moved(c.x, c.y);
    EXPECT_EQ(events_, Events{c.event});
    EXPECT_EQ(control_->isHighlighted(), c.event == ControlEvent::touchDragInside);
  }
}

TEST_F(ControlTest, LiftingFarOutsideSendsUpOutside) {
  began(50, 20);
  // 300 is 200 points past the right edge, well outside the 70-point band.
  moved(300, 20);
  ended(300, 20);
  EXPECT_EQ(events_, (Events{ControlEvent::touchDown, ControlEvent::touchDragOutside,
                             ControlEvent::touchUpOutside}));
  EXPECT_FALSE(control_->isHighlighted());
}

TEST_F(ControlTest, LiftingWithinTheSlopStillCountsAsATap) {
  began(50, 20);
  // 140 is 40 points past the right edge; with no move in between, the lift alone decides that
  // this counts as inside.
  ended(140, 20);
  EXPECT_EQ(events_, (Events{ControlEvent::touchDown, ControlEvent::touchUpInside}));
}

TEST_F(ControlTest, CancelledTouchCancelsTrackingAndSendsCancel) {
  began(50, 20);
  control_->touchesCancelled(touch(kit::TouchPhase::cancelled, 50, 20));
  EXPECT_EQ(events_, (Events{ControlEvent::touchDown, ControlEvent::touchCancel}));
  EXPECT_EQ(control_->cancelTrackingCalls, 1);
  EXPECT_EQ(control_->endTrackingCalls, 0);
  EXPECT_FALSE(control_->isHighlighted());
}

TEST_F(ControlTest, RefusedBeginMeansNoEventsForTheWholeTouch) {
  // With the begin refused, not even touchDown is sent, and the later phases of that touch are
  // ignored.
  control_->acceptsBegin = false;
  began(50, 20);
  moved(60, 20);
  ended(60, 20);
  EXPECT_TRUE(events_.empty());
  EXPECT_FALSE(control_->isHighlighted());
  EXPECT_EQ(control_->endTrackingCalls, 0);
}

TEST_F(ControlTest, ContinueRefusalStopsTrackingWithoutEndingItTwice) {
  // A control that stops tracking from continueTracking has already ended it itself.
  began(50, 20);
  control_->acceptsContinue = false;
  moved(60, 20);
  EXPECT_FALSE(control_->isTracking());
  EXPECT_FALSE(control_->isHighlighted());
  ended(60, 20);
  EXPECT_EQ(events_, Events{ControlEvent::touchDown});
  EXPECT_EQ(control_->endTrackingCalls, 0);
}

TEST_F(ControlTest, DisabledControlTakesNoTouches) {
  control_->setEnabled(false);
  EXPECT_EQ(control_->state(), kit::ControlState::disabled);
  EXPECT_FALSE(control_->pointInside({50, 20}));
  // The disabled control fails its own point test, so hit testing stops at the parent.
  EXPECT_EQ(parent_->hitTest({kLeft + 50, kTop + 20}), parent_.get());
  began(50, 20);
  ended(50, 20);
  EXPECT_TRUE(events_.empty());

  control_->setEnabled(true);
  EXPECT_EQ(parent_->hitTest({kLeft + 50, kTop + 20}), control_.get());
}

TEST_F(ControlTest, HandlerThatDestroysTheControlDoesNotStopTheOtherHandlers) {
  std::weak_ptr<ProbeControl> weak = control_;
  ProbeControl* raw = control_.get();
  // From here the parent's subview list holds the last strong reference. The control must outlive
  // the handler loop started by the lift, and be gone once it returns.
  control_.reset();  // the parent holds the only reference now
  int laterHandlerRuns = 0;
  raw->addAction(ControlEvent::touchUpInside, [](kit::Control& sender) {
    sender.removeFromSuperview();  // drops the last reference
  });
  raw->addAction(ControlEvent::touchUpInside, [&](kit::Control& sender) {
    EXPECT_EQ(sender.className(), "Control");  // still alive while handlers run
    ++laterHandlerRuns;
  });
  kit::Touch down;
  down.windowLocation = {kLeft + 50, kTop + 20};
  // This touch sets only a window location, inside the control, so the lift runs the fixture's
  // recorder and both added handlers for touchUpInside.
  raw->touchesBegan(down);
  down.phase = kit::TouchPhase::ended;
  raw->touchesEnded(down);
  EXPECT_EQ(laterHandlerRuns, 1);
  EXPECT_TRUE(weak.expired());
}

TEST_F(ControlTest, HandlerMayRemoveActionsWhileTheyRun) {
  int runs = 0;
  control_->addAction(ControlEvent::valueChanged, [&](kit::Control& sender) {
    ++runs;
    sender.removeActions(ControlEvent::valueChanged);
  });
  control_->addAction(ControlEvent::valueChanged, [&](kit::Control&) { ++runs; });
  // The first send runs both handlers, because removal inside a dispatch does not stop the second
  // one. The second send finds no handlers, so runs ends at 2.
  control_->sendActions(ControlEvent::valueChanged);
  control_->sendActions(ControlEvent::valueChanged);
  EXPECT_EQ(runs, 2);
}

TEST_F(ControlTest, StateShowsDisabledOverHighlightedOverSelected) {
  // Each setter leaves the earlier ones on, so each check shows the newer state outranking the one
  // before it.
  EXPECT_EQ(control_->state(), kit::ControlState::normal);
  control_->setSelected(true);
  EXPECT_EQ(control_->state(), kit::ControlState::selected);
  control_->setHighlighted(true);
  EXPECT_EQ(control_->state(), kit::ControlState::highlighted);
  control_->setEnabled(false);
  EXPECT_EQ(control_->state(), kit::ControlState::disabled);
}

}  // namespace
