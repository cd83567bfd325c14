/*
 * Tests for Window: how the content view is sized and replaced, how touches go to the view that
 * was hit and how gesture recognizers cancel them, and drawing only when something changed
 * (animations, chrome preferences, the clock, a shimmer and its damage). It also checks pixels of
 * the drawn status bar and home indicator, the clock text and screen-shape parsing. WindowFixture
 * sets the main screen to 375x667 at scale 2 and supplies finger helpers that run in virtual time.
 * WindowTest puts a gray TouchRecorder content view and a TouchRecorder card at (50,100,200,100)
 * into the window.
 */
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "kit/foundation/Date.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Button.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ShimmerView.h"
#include "kit/ui/StatusBar.h"
#include "tests/kit/ui/WindowFixture.h"

namespace {

using kit::Point;
using kit::Rect;
using kit::TouchPhase;
using Phases = std::vector<TouchPhase>;

class WindowTest : public ui_test::WindowFixture {
 protected:
  WindowTest() {
    content_->setBackgroundColor(kit::Color::gray());
    window_->setContentView(content_);
    content_->addSubview(card_);
  }

  // No frame is given here. Setting it as the content view makes it fill the screen.
  std::shared_ptr<ui_test::TouchRecorder> content_ = kit::make<ui_test::TouchRecorder>();
  std::shared_ptr<ui_test::TouchRecorder> card_ =
      kit::make<ui_test::TouchRecorder>(Rect::make(50, 100, 200, 100));
};

// --- the root and the content

TEST_F(WindowTest, ContentFillsTheScreenAndReplacesTheOldContent) {
  // 375x667 is the screen size the fixture configured.
  EXPECT_EQ(content_->frame(), Rect::make(0, 0, 375, 667));
  EXPECT_EQ(content_->window(), window_.get());
  EXPECT_EQ(kit::Window::current(), window_.get());

  auto next = kit::make<kit::View>();
  window_->setContentView(next);
  // The replaced content view is detached from both the root and the window.
  EXPECT_EQ(content_->superview(), nullptr);
  EXPECT_EQ(content_->window(), nullptr);
  EXPECT_EQ(next->frame(), Rect::make(0, 0, 375, 667));
}

// --- touch dispatch

TEST_F(WindowTest, HitViewReceivesTheWholeSequenceInItsCoordinates) {
  // (60,110) lies inside the card, which spans 50..250 across and 100..200 down.
  down({60, 110});
  move({70, 120});
  up({80, 130});
  EXPECT_EQ(card_->phases, (Phases{TouchPhase::began, TouchPhase::moved, TouchPhase::ended}));
  // The location is in the card's own coordinates: (80,130) minus the card's origin (50,100) gives
  // (30,30).
  EXPECT_EQ(card_->lastLocation, (Point{30, 30}));
  EXPECT_TRUE(content_->phases.empty());  // the moves left nothing for the parent

  // Dragging off the card still reports to the card: the sequence belongs to the hit view.
  card_->phases.clear();
  // Two steps give two moves. The end point (300,600) is outside the card, yet the card still
  // receives the ended phase.
  drag({60, 110}, {300, 600}, 0.2, 2);
  EXPECT_EQ(card_->phases,
            (Phases{TouchPhase::began, TouchPhase::moved, TouchPhase::moved, TouchPhase::ended}));
}

TEST_F(WindowTest, HiddenAndTransparentViewsAreSkippedByTheHitTest) {
  card_->setHidden(true);
  // With the card hidden, the same point hits content instead.
  EXPECT_EQ(window_->hitTest({60, 110}), content_.get());
  card_->setHidden(false);
  // An alpha of 0.005 is below the hit-test cut-off, just as in the View hit tests.
  card_->setAlpha(0.005);
  EXPECT_EQ(window_->hitTest({60, 110}), content_.get());
  card_->setAlpha(1);
  EXPECT_EQ(window_->hitTest({60, 110}), card_.get());
}

TEST_F(WindowTest, RecognizingCancelsTheViewsTouchesUnlessToldNotTo) {
  struct Case {
    bool cancelsTouches;
    Phases expected;
  };
  const Case cases[] = {
      {true, {TouchPhase::began, TouchPhase::cancelled}},
      {false, {TouchPhase::began, TouchPhase::ended}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cancelsTouches);
    int taps = 0;
    auto recognizer =
        std::make_shared<kit::TapGestureRecognizer>(1, [&](kit::GestureRecognizer&) { ++taps; });
    recognizer->setCancelsTouchesInView(c.cancelsTouches);
    content_->addGestureRecognizer(recognizer);  // an ancestor's recognizer sees the touch
    card_->phases.clear();
    // tap() presses, waits 0.05 s of virtual time and releases. With cancelsTouches set, the card
    // gets cancelled instead of ended.
    tap({60, 110});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(card_->phases, c.expected);
    // The recognizer is removed so the next case starts without it.
    content_->removeGestureRecognizer(*recognizer);
  }
}

TEST_F(WindowTest, LongPressCancelsTheViewAsSoonAsItBegins) {
  auto press = std::make_shared<kit::LongPressGestureRecognizer>(0.5, [](auto&) {});
  card_->addGestureRecognizer(press);
  down({60, 110});
  // Holding still for 0.6 s is enough for the press to begin. That happens from a timer, with no
  // touch event needed.
  advance(0.6);
  // Cancelled from the timer, before any further event.
  EXPECT_EQ(card_->phases, (Phases{TouchPhase::began, TouchPhase::cancelled}));
  // The rest of the cancelled sequence no longer reaches the card.
  move({62, 112});
  up({62, 112});
  EXPECT_EQ(card_->phases, (Phases{TouchPhase::began, TouchPhase::cancelled}));
  EXPECT_EQ(press->state(), kit::GestureState::possible);  // reset after the sequence
}

TEST_F(WindowTest, AButtonsTapIsTheButtonsNotAnAncestorsTapRecognizer) {
  int backgroundTaps = 0, buttonTaps = 0;
  content_->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
      1, [&](kit::GestureRecognizer&) { ++backgroundTaps; }));
  // The button spans x 50..150 and y 400..444. (100,420) is inside it and well below the card.
  auto button = kit::make<kit::Button>(Rect::make(50, 400, 100, 44));
  button->addAction(kit::ControlEvent::touchUpInside, [&](kit::Control&) { ++buttonTaps; });
  content_->addSubview(button);

  tap({100, 420});
  EXPECT_EQ(buttonTaps, 1);
  // The button handles the tap, so content's tap recognizer does not fire.
  EXPECT_EQ(backgroundTaps, 0);
  // (300,600) misses both the card and the button, so it reaches content and its recognizer.
  tap({300, 600});
  EXPECT_EQ(backgroundTaps, 1);
}

TEST_F(WindowTest, ARecognizerMayRemoveItselfFromItsAction) {
  std::shared_ptr<kit::TapGestureRecognizer> recognizer;
  int taps = 0;
  // The action removes its own recognizer during dispatch and drops the test's pointer to it. From
  // then on only the window's own reference keeps it alive.
  recognizer = std::make_shared<kit::TapGestureRecognizer>(1, [&](kit::GestureRecognizer& r) {
    ++taps;
    r.view()->removeGestureRecognizer(r);
    recognizer.reset();  // the window's reference is all that keeps it alive now
  });
  card_->addGestureRecognizer(recognizer);
  tap({60, 110});
  // The recognizer is gone, so the second tap does not count.
  tap({60, 110});
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(card_->gestureRecognizers().empty());
}

TEST_F(WindowTest, CancelAllTouchesEndsSequencesInProgress) {
  down({60, 110});
  // The card gets cancelled for the sequence in progress, and the later up has no sequence left to
  // belong to.
  window_->cancelAllTouches();
  up({60, 110});  // no sequence any more: ignored
  EXPECT_EQ(card_->phases, (Phases{TouchPhase::began, TouchPhase::cancelled}));
}

TEST_F(WindowTest, KeysAndTextReachTheListeners) {
  std::vector<std::string> received;
  window_->setKeyListener([&](const std::string& key) { received.push_back("key " + key); });
  window_->setTextListener([&](const std::string& text) { received.push_back("text " + text); });
  window_->dispatchText("héllo");
  window_->dispatchKey("return");
  // The listeners are called in dispatch order, and the UTF-8 text arrives unchanged.
  EXPECT_EQ(received, (std::vector<std::string>{"text héllo", "key return"}));
}

// --- frames

TEST_F(WindowTest, DrawsOnlyWhenSomethingChanged) {
  // The first render always draws.
  EXPECT_TRUE(renderIfNeeded());  // the first frame
  EXPECT_FALSE(renderIfNeeded());
  // Five seconds with no change still needs no frame.
  advance(5);
  EXPECT_FALSE(renderIfNeeded()) << "an idle window draws nothing";

  card_->setBackgroundColor(kit::Color::systemRed());
  EXPECT_TRUE(renderIfNeeded());
  EXPECT_FALSE(renderIfNeeded());

  card_->setBackgroundColor(kit::Color::systemRed());  // unchanged
  EXPECT_FALSE(renderIfNeeded());

  // setNeedsDisplay forces a frame even though nothing changed.
  window_->setNeedsDisplay();
  EXPECT_TRUE(renderIfNeeded());
}

TEST_F(WindowTest, DrawsEveryFrameWhileAnAnimationRunsAndOnceAtItsEnd) {
  renderIfNeeded();
  // A 0.5 s animation of the card's alpha needs a frame on every tick until it ends.
  kit::animate(0.5, [&] { card_->setAlpha(0.2); });
  int drawn = 0;
  for (int frame = 0; frame < 29; ++frame) {  // just short of 0.5 s at 60 frames a second
    advance(1.0 / 60);
    drawn += renderIfNeeded() ? 1 : 0;
  }
  EXPECT_EQ(drawn, 29);
  // Another 0.1 s takes the clock to about 0.58 s, past the end of the animation.
  advance(0.1);
  EXPECT_TRUE(renderIfNeeded()) << "the end state is drawn once";
  EXPECT_FALSE(renderIfNeeded());
}

TEST_F(WindowTest, ChromeChangesAskForAFrame) {
  kit::ChromePreferences chrome;
  // The provider captures chrome by reference, so edits to it later in the test reach the window
  // at render time.
  window_->setChromeProvider([&] { return chrome; });
  renderIfNeeded();
  EXPECT_FALSE(renderIfNeeded());
  // Nothing is called on the window here. The render compares the new preferences with the last
  // ones it drew and finds a change.
  chrome.statusBarStyle = kit::StatusBarStyle::lightContent;
  EXPECT_TRUE(renderIfNeeded());
  EXPECT_FALSE(renderIfNeeded());
}

TEST_F(WindowTest, TheClockTickingOverAMinuteAsksForAFrame) {
  kit::date::setOverride(1'700'000'000.0 - 30);  // somewhere in a minute
  renderIfNeeded();
  EXPECT_FALSE(renderIfNeeded());
  // The two overridden times are 90 seconds apart, so the minute shown must differ.
  kit::date::setOverride(1'700'000'000.0 + 60);
  EXPECT_TRUE(renderIfNeeded());
  // Clears the override so later tests use the real clock.
  kit::date::setOverride(std::nullopt);
}

// A shimmer asks for frames only while they can show something: once its caption has
// faded out (a slide answered), or the panel holding it is hidden, the window sleeps, and a
// frame drawn for something else does not redraw the shimmer's area.
TEST_F(WindowTest, AShimmerThatShowsNothingAsksForNoFramesAndDamagesNothing) {
  struct Case {
    const char* name;
    std::function<void(kit::ShimmerView& shimmer, kit::View& caption)> hide;
    std::function<void(kit::ShimmerView& shimmer, kit::View& caption)> show;
  };
  const Case cases[] = {
      {"its caption faded out", [](auto&, auto& caption) { caption.setAlpha(0); },
       [](auto&, auto& caption) { caption.setAlpha(1); }},
      {"its caption hidden", [](auto&, auto& caption) { caption.setHidden(true); },
       [](auto&, auto& caption) { caption.setHidden(false); }},
      {"the shimmer hidden", [](auto& shimmer, auto&) { shimmer.setHidden(true); },
       [](auto& shimmer, auto&) { shimmer.setHidden(false); }},
      {"its panel faded out", [](auto& shimmer, auto&) { shimmer.superview()->setAlpha(0); },
       [](auto& shimmer, auto&) { shimmer.superview()->setAlpha(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shimmer = kit::make<kit::ShimmerView>(Rect::make(0, 0, 200, 40));
    auto caption = kit::make<kit::Label>("slide to answer");
    shimmer->setContentView(caption);
    // Turning shimmering on starts the band animation, which asks for frames.
    shimmer->setShimmering(true);
    card_->addSubview(shimmer);
    renderIfNeeded();
    advance(0.1);
    EXPECT_TRUE(renderIfNeeded()) << "the band moves";
    // While the band runs, the animation frame rate is the shimmer's own.
    EXPECT_EQ(kit::animationFrameRate(), kit::ShimmerView::kFrameRate);

    c.hide(*shimmer, *caption);
    // Hiding is itself a visible change, so one frame is drawn.
    EXPECT_TRUE(renderIfNeeded());
    advance(0.1);
    EXPECT_FALSE(window_->needsDisplay()) << "no frame for a band no one sees";
    // With nothing visible to animate, the frame rate falls to 0.
    EXPECT_EQ(kit::animationFrameRate(), 0);
    auto other = kit::make<kit::View>(Rect::make(10, 400, 50, 50));
    other->setBackgroundColor(kit::Color::systemRed());
    // The new red view dirties the window. The frame drawn for it must not repaint the shimmer's
    // area.
    content_->addSubview(other);
    EXPECT_TRUE(renderIfNeeded());
    // The shimmer on the card, at two pixels a point.
    const kit::PixelRect shimmerPixels = kit::PixelRect::covering(Rect::make(50, 100, 200, 40), 2);
    for (const kit::PixelRect& drawn : window_->lastDamage()) {
      EXPECT_FALSE(drawn.intersects(shimmerPixels));
    }

    // Showing the shimmer again draws once, and after that the band asks for frames again.
    c.show(*shimmer, *caption);
    EXPECT_TRUE(renderIfNeeded());
    advance(0.1);
    EXPECT_TRUE(window_->needsDisplay()) << "the band shows again";
    // Both views are removed so the next case starts with a clean card.
    shimmer->removeFromSuperview();
    other->removeFromSuperview();
    EXPECT_TRUE(renderIfNeeded());
    EXPECT_FALSE(renderIfNeeded()) << "out of the window, it asks for nothing";
  }
}

// A caption in a tall shimmer: a step of its band damages the caption's rows, unless the
// shimmer paints a background of its own over its whole bounds.
TEST_F(WindowTest, AShimmerStepDamagesOnlyTheRowsItsCaptionPaints) {
  // Each case gives the shimmer's background and the range of damaged height accepted after one
  // step of the band.
  struct Case {
    const char* name;
    kit::Color background;
    int fewestRows, mostRows;
  };
  // With a clear background only the caption's rows change (17 to 50). A red background covers the
  // shimmer's full 100-point height, so 100 to 130 are accepted.
  for (const Case& c : {Case{"caption only", kit::Color::clear(), 17, 50},
                        Case{"with a background", kit::Color::systemRed(), 100, 130}}) {
    SCOPED_TRACE(c.name);
    auto shimmer = kit::make<kit::ShimmerView>(Rect::make(0, 0, 200, 100));
    shimmer->setBackgroundColor(c.background);
    auto caption = kit::make<kit::Label>("slide to answer");
    shimmer->setContentView(caption);
    shimmer->setShimmering(true);
    card_->addSubview(shimmer);
    renderIfNeeded();
    // 0.3 s of virtual time moves the band, so the next render must draw.
    advance(0.3);
    ASSERT_TRUE(renderIfNeeded());
    kit::PixelRect damaged;
    // Joins every damaged rectangle of the last frame into one, so its height can be checked.
    for (const kit::PixelRect& drawn : window_->lastDamage()) damaged = damaged.unite(drawn);
    // The card is at (50, 100), the caption in the middle of the shimmer.
    EXPECT_TRUE(damaged.contains(kit::PixelRect{100, 148, 100, 4})) << "the caption's middle";
    EXPECT_GE(damaged.height, c.fewestRows);
    EXPECT_LE(damaged.height, c.mostRows);
    shimmer->removeFromSuperview();
    renderIfNeeded();
  }
}

// --- the drawn status bar and home indicator

class ChromePixelsTest : public WindowTest {
 protected:
  /// Pixels of the band that are near white and near black.
  struct Census {
    int whiteish = 0;
    int blackish = 0;
  };
  // Each 32-bit pixel is split into red (bits 16-23), green (bits 8-15) and blue (bits 0-7). A
  // pixel with all three above 220 counts as near white, and one with all three below 35 as near
  // black, so no pixel counts as both.
  Census census(const kit::Image& image, const Rect& band) {
    Census result;
    // The band's edges are truncated to integers and read as a half-open range, [minY, maxY) and
    // [minX, maxX).
    for (int y = static_cast<int>(band.minY()); y < static_cast<int>(band.maxY()); ++y) {
      for (int x = static_cast<int>(band.minX()); x < static_cast<int>(band.maxX()); ++x) {
        const std::uint32_t pixel = image.pixel(x, y);
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        if (r > 220 && g > 220 && b > 220) ++result.whiteish;
        if (r < 35 && g < 35 && b < 35) ++result.blackish;
      }
    }
    return result;
  }
  // Read each time through the chrome provider lambdas the tests install, so changes made between
  // snapshots take effect.
  kit::ChromePreferences chrome_;
};

TEST_F(ChromePixelsTest, StatusBarDrawsInTheStyleOrNotAtAll) {
  window_->setChromeProvider([this] { return chrome_; });
  const Rect bar = Rect::make(0, 0, 375, 20);  // no notch: a 20-point bar

  chrome_.statusBarStyle = kit::StatusBarStyle::lightContent;
  Census light = census(window_->snapshot(1), bar);
  // Light content draws white marks and no black.
  EXPECT_GT(light.whiteish, 40);
  EXPECT_EQ(light.blackish, 0);

  chrome_.statusBarStyle = kit::StatusBarStyle::darkContent;
  Census dark = census(window_->snapshot(1), bar);
  EXPECT_GT(dark.blackish, 40);
  EXPECT_EQ(dark.whiteish, 0);

  // With the bar hidden, the band holds neither near-white nor near-black pixels over the gray
  // content.
  chrome_.statusBarHidden = true;
  Census hidden = census(window_->snapshot(1), bar);
  EXPECT_EQ(hidden.whiteish + hidden.blackish, 0);
}

TEST_F(ChromePixelsTest, HomeIndicatorOnlyOnNotchedScreensAndNotWhenAutoHidden) {
  window_->setChromeProvider([this] { return chrome_; });
  chrome_.statusBarStyle = kit::StatusBarStyle::lightContent;
  // The fixture's 375x667 screen has no home indicator, so the bottom 27 points hold no white.
  EXPECT_EQ(census(window_->snapshot(1), Rect::make(0, 640, 375, 27)).whiteish, 0)
      << "a phone with a home button has no indicator";

  // Switching the main screen to 390x844 at scale 3 brings in a home indicator.
  kit::Screen::main().configure({390, 844}, 3);
  const Rect indicator = kit::StatusBar::homeIndicatorFrame({390, 844});
  EXPECT_GT(census(window_->snapshot(1), indicator).whiteish, 100);
  // When the indicator is auto-hidden, its frame holds no white.
  chrome_.homeIndicatorAutoHidden = true;
  EXPECT_EQ(census(window_->snapshot(1), indicator).whiteish, 0);
}

TEST(StatusBarClockTest, ShowsLocalHoursAndMinutesWithoutALeadingZero) {
  // The old TZ value is saved so it can be restored. Setting UTC and calling tzset makes local
  // time equal to UTC for clockText.
  const char* oldZone = std::getenv("TZ");
  const std::string saved = oldZone ? oldZone : "";
  setenv("TZ", "UTC", 1);
  tzset();
  struct Case {
    double time;
    const char* text;
  };
  // 9*3600 + 41*60 gives 9:41. 21:05:59 shows as 21:05, so seconds are dropped. 0 gives 0:00. A
  // time 365 days later still reads 23:59.
  const Case cases[] = {
      {9 * 3600 + 41 * 60, "9:41"},
      {21 * 3600 + 5 * 60 + 59, "21:05"},
      {0, "0:00"},
      {86400 * 365 + 23 * 3600 + 59 * 60, "23:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::StatusBar::clockText(c.time), c.text);
  // Puts back the saved zone, or removes TZ if it was not set before.
  if (oldZone)
    setenv("TZ", saved.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// --- screen shapes

TEST(ScreenTest, KnownShapesCarryTheirScaleAndSafeArea) {
  struct Case {
    const char* spec;
    kit::Size size;
    double scale;
    double top, bottom;
  };
  // Specs are read as WxH with an optional @scale suffix or as a known name such as "se". The
  // unlisted 500x900 still parses, with scale 2 and insets 20 and 0.
  const Case cases[] = {
      {"390x844", {390, 844}, 3, 47, 34},   {"375x667", {375, 667}, 2, 20, 0},
      {"se", {375, 667}, 2, 20, 0},         {"414x896", {414, 896}, 3, 44, 34},
      {"375x812", {375, 812}, 3, 44, 34},   {"320x568", {320, 568}, 2, 20, 0},
      {"375x812@2", {375, 812}, 2, 44, 34}, {"500x900", {500, 900}, 2, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec);
    auto model = kit::Screen::parse(c.spec);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->size, c.size);
    EXPECT_EQ(model->scale, c.scale);
    EXPECT_EQ(model->safeAreaInsets.top, c.top);
    EXPECT_EQ(model->safeAreaInsets.bottom, c.bottom);
  }
}

TEST(ScreenTest, UnreadableShapesAreRefusedAndLeaveTheScreenAsItWas) {
  kit::Screen screen;
  for (const char* spec : {"", "phone", "390", "390x", "x844", "0x844", "390x-1", "390x844@9",
                           "390x844@", "99999x844", "390 x 844"}) {
    SCOPED_TRACE(spec);
    EXPECT_FALSE(kit::Screen::parse(spec));
    // Configuring with a string returns an error message on failure, and that message contains
    // "unknown screen size".
    auto error = screen.configure(std::string_view(spec));
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("unknown screen size"), std::string::npos);
  }
  // None of the refused specs changed the screen: it keeps its starting 390x844 shape and 47-point
  // top inset.
  EXPECT_EQ(screen.bounds().size, (kit::Size{390, 844}));
  EXPECT_EQ(screen.safeAreaInsets().top, 47);
}

TEST(ScreenTest, ConfiguringBySizeFollowsTheKnownPhone) {
  kit::Screen screen;
  // Configuring by size alone gives the insets and home indicator of the known phone with that
  // size.
  screen.configure({375, 667}, 2);
  EXPECT_FALSE(screen.hasHomeIndicator());
  EXPECT_EQ(screen.safeAreaInsets().top, 20);
  screen.configure({414, 896}, 3);
  EXPECT_TRUE(screen.hasHomeIndicator());
  EXPECT_EQ(screen.safeAreaInsets().bottom, 34);
}

// Image lookup sits below ui and never asks the screen: the main screen tells it its scale.
TEST(ScreenTest, TheMainScreenHandsItsScaleToImageLookup) {
  // Configuring a screen that is not the main screen leaves Image::resourceScale unchanged.
  kit::Screen other;
  other.configure({375, 667}, 2);
  EXPECT_EQ(kit::Image::resourceScale(), kit::Screen::main().scale()) << "only the main screen";
  kit::Screen::main().configure({375, 667}, 2);
  EXPECT_EQ(kit::Image::resourceScale(), 2);
  kit::Screen::main().configure({390, 844}, 3);
  EXPECT_EQ(kit::Image::resourceScale(), 3);
}

}  // namespace
