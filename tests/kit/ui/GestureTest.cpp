/*
 * Tests how tap, double-tap and long-press recognizers on one card view tell touches apart. The
 * fixture puts the card inside the window's content view. Each test feeds touches through the
 * fixture's tap, drag, down, move and up helpers and moves the clock on with advance, so timers
 * fire only when a test advances time. attach wires each recognizer's action to a vector of the
 * states it reported, and the tests compare those vectors.
 */
#include "kit/ui/GestureRecognizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::GestureState;
using kit::Point;
using States = std::vector<GestureState>;

// The card's frame spans x 50 to 250 and y 100 to 220 in window coordinates.
class GestureTest : public ui_test::WindowFixture {
 protected:
  // The card has to sit inside the window's content view, or touches sent to the window never
  // reach its recognizers.
  GestureTest() {
    auto content = kit::make<kit::View>();
    window_->setContentView(content);
    content->addSubview(card_);
  }

  /// Adds a recognizer to the card that records the states its action saw.
  template <class Recognizer, class... Args>
  std::shared_ptr<Recognizer> attach(States& seen, Args... args) {
    // The action captures seen by reference, so a recognizer must be removed before the vector it
    // writes to goes out of scope.
    auto recognizer = std::make_shared<Recognizer>(
        args..., [&seen](kit::GestureRecognizer& r) { seen.push_back(r.state()); });
    card_->addGestureRecognizer(recognizer);
    return recognizer;
  }

  // This point lies inside the card; in the card's own coordinates it is (50, 50).
  static constexpr Point kOnCard{100, 150};
  std::shared_ptr<kit::View> card_ = kit::make<kit::View>(kit::Rect::make(50, 100, 200, 120));
};

// Which recognizers fire for which finger: all three sit on the same card.
TEST_F(GestureTest, TapDoubleTapLongPressAndDragAreToldApart) {
  struct Case {
    const char* name;
    std::function<void(GestureTest&)> input;
    int singleTaps;
    int doubleTaps;
    States longPress;
  };
  // A one-tap recognizer reports every tap, including both taps of a double tap, so the double-tap
  // case expects 2 single taps as well as 1 double tap.
  const Case cases[] = {
      {"tap", [](GestureTest& t) { t.tap(kOnCard); }, 1, 0, {}},
      {"double tap",
       [](GestureTest& t) {
         t.tap(kOnCard);
         // The second tap comes 0.1 s later and 3 and 2 points away, close enough in time and
         // place to pair with the first.
         t.advance(0.1);
         t.tap({kOnCard.x + 3, kOnCard.y + 2});
       },
       2,
       1,
       {}},
      {"two slow taps",
       [](GestureTest& t) {
         t.tap(kOnCard);
         // A 0.5 s gap is too long for the taps to pair into a double tap.
         t.advance(0.5);
         t.tap(kOnCard);
       },
       2,
       0,
       {}},
      {"two taps far apart",
       [](GestureTest& t) {
         t.tap(kOnCard);
         t.advance(0.1);
         // At 90 points away the taps do not pair, but x 190 is still on the card, so each one
         // counts as a single tap.
         t.tap({kOnCard.x + 90, kOnCard.y});
       },
       2,
       0,
       {}},
      {"long press",
       [](GestureTest& t) { t.tap(kOnCard, 0.8); },
       0,
       0,
       {GestureState::began, GestureState::ended}},
      {"hold just under the press", [](GestureTest& t) { t.tap(kOnCard, 0.45); }, 1, 0, {}},
      {"drag off the card",
       [](GestureTest& t) {
         // The finger ends 300 points lower, off the card, so neither a tap nor a long press is
         // reported.
         t.drag(kOnCard, {kOnCard.x, kOnCard.y + 300}, 0.3);
       },
       0,
       0,
       {}},
      {"wobble within the slop",
       [](GestureTest& t) {
         // Drifting 6 points on each axis stays within the tap slop, so this still counts as one
         // tap, and 0.1 s is too short for the press.
         t.drag(kOnCard, {kOnCard.x + 6, kOnCard.y + 6}, 0.1, 3);
       },
       1,
       0,
       {}},
  };
  // Each case attaches fresh recognizers, so no state carries over from the previous case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    States single, twice, press;
    attach<kit::TapGestureRecognizer>(single, 1);
    attach<kit::TapGestureRecognizer>(twice, 2);
    attach<kit::LongPressGestureRecognizer>(press, 0.5);
    c.input(*this);
    advance(1);  // let any pending timer or tap window pass
    EXPECT_EQ(static_cast<int>(single.size()), c.singleTaps);
    EXPECT_EQ(static_cast<int>(twice.size()), c.doubleTaps);
    EXPECT_EQ(press, c.longPress);
    // The recognizers must go before single, twice and press are destroyed at the end of the
    // iteration, because their actions write to those vectors.
    while (!card_->gestureRecognizers().empty()) {
      card_->removeGestureRecognizer(*card_->gestureRecognizers().front());
    }
  }
}

TEST_F(GestureTest, TapsReportTheirLocationInAnyView) {
  Point where;
  card_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
      1, [&](kit::GestureRecognizer& r) { where = r.locationIn(*r.view()); }));
  tap(kOnCard);
  // (100, 150) minus the card's origin (50, 100) gives (50, 50).
  EXPECT_EQ(where, (Point{50, 50}));
}

TEST_F(GestureTest, LongPressReportsBeganChangedEnded) {
  States seen;
  auto press = attach<kit::LongPressGestureRecognizer>(seen, 0.5);
  down(kOnCard);
  // 0.49 s is under the 0.5 s minimum, and the next 0.02 s crosses it while the finger is still
  // down.
  advance(0.49);
  EXPECT_TRUE(seen.empty());
  advance(0.02);
  EXPECT_EQ(seen, States{GestureState::began});
  move({kOnCard.x + 40, kOnCard.y});  // after it began, moving far is fine
  move({kOnCard.x + 80, kOnCard.y});
  up({kOnCard.x + 80, kOnCard.y});
  EXPECT_EQ(seen, (States{GestureState::began, GestureState::changed, GestureState::changed,
                          GestureState::ended}));
  // The last touch was at (180, 150), which is (130, 50) in card coordinates.
  EXPECT_EQ(press->locationIn(*card_), (Point{130, 50}));
  // Once it has ended, the recognizer returns to possible, ready for the next touch.
  EXPECT_EQ(press->state(), GestureState::possible);
}

TEST_F(GestureTest, LongPressFailsWhenTheFingerWandersBeforeItBegins) {
  States seen;
  attach<kit::LongPressGestureRecognizer>(seen, 0.5);
  down(kOnCard);
  advance(0.2);
  // A 15-point move before the 0.5 s mark fails the press, so the time that follows begins
  // nothing.
  move({kOnCard.x + 15, kOnCard.y});
  advance(1);
  up({kOnCard.x + 15, kOnCard.y});
  EXPECT_TRUE(seen.empty());
}

TEST_F(GestureTest, DisablingCancelsALongPressInProgressAndReenablingStartsAfresh) {
  States seen;
  auto press = attach<kit::LongPressGestureRecognizer>(seen, 0.5);
  down(kOnCard);
  advance(0.6);
  press->setEnabled(false);
  // Disabling during an active press reports cancelled at once.
  EXPECT_EQ(seen, (States{GestureState::began, GestureState::cancelled}));
  move({kOnCard.x + 20, kOnCard.y});
  up({kOnCard.x + 20, kOnCard.y});
  EXPECT_EQ(seen.size(), 2u) << "a disabled recognizer hears nothing more";

  press->setEnabled(true);
  // Re-enabling resets the state, so the next long press begins from scratch.
  EXPECT_EQ(press->state(), GestureState::possible);
  seen.clear();
  tap(kOnCard, 0.7);
  EXPECT_EQ(seen, (States{GestureState::began, GestureState::ended}));
}

TEST_F(GestureTest, DisablingBeforeThePressBeginsStopsItsTimer) {
  States seen;
  auto press = attach<kit::LongPressGestureRecognizer>(seen, 0.5);
  down(kOnCard);
  advance(0.2);
  // Disabled at 0.2 s, before the minimum, the pending timer never fires even after 1 more second.
  press->setEnabled(false);
  advance(1);
  up(kOnCard);
  EXPECT_TRUE(seen.empty());
}

TEST_F(GestureTest, ADisabledTapRecognizerIgnoresTaps) {
  States seen;
  auto tapRecognizer = attach<kit::TapGestureRecognizer>(seen, 1);
  tapRecognizer->setEnabled(false);
  tap(kOnCard);
  EXPECT_TRUE(seen.empty());
  tapRecognizer->setEnabled(true);
  tap(kOnCard);
  EXPECT_EQ(seen, States{GestureState::ended});
}

TEST_F(GestureTest, ATouchCancelledByTheSystemCancelsAnActivePress) {
  States seen;
  attach<kit::LongPressGestureRecognizer>(seen, 0.5);
  down(kOnCard);
  advance(0.6);
  // A cancelled touch phase from the window ends the active press as cancelled rather than ended.
  window_->dispatchTouch(kit::TouchPhase::cancelled, kOnCard);
  EXPECT_EQ(seen, (States{GestureState::began, GestureState::cancelled}));
}

}  // namespace
