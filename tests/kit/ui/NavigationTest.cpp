// Navigation stacks and tabs in a window: the slide of push and pop, the back button and
// the back swipe, the bar (items, hiding, looks), the tab switch, and the appearance calls
// each of them sends. Also writes pictures of the bars for review by eye.

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/WindowPresenter.h"
#include "tests/kit/ui/ControllerFixture.h"

namespace ui_test {
namespace {

using kit::BarButtonItem;
using kit::NavigationController;
using kit::StatusBarStyle;

// The screen width in points; the fixture's screen is 375 x 667, and 667 is written out in the
// tests below.
constexpr double kWidth = 375;
constexpr double kBarBottom = 20 + 44;  // status bar band + row on the 375 x 667 screen

// Saves the class-wide bar appearance on construction and restores it on destruction, so a test
// that changes the default cannot leak its look into later tests.
class NavigationTest : public ControllerFixture {
 protected:
  NavigationTest() { savedAppearance_ = NavigationController::defaultAppearance(); }
  ~NavigationTest() override { NavigationController::setDefaultAppearance(savedAppearance_); }

  /// A navigation controller with `a` at its root, shown as the window's root.
  void showStack() { showRoot(nav_); }
  /// Pushes b and lets the slide finish.
  void pushB() {
    // Advances one second so the animated slide is over, lays the window out, and clears the log.
    // Tests that call this then see only the calls from their own steps.
    nav_->pushViewController(b_, true);
    advance(1);
    window_->layoutIfNeeded();
    log_->clear();
  }
  // The midpoint of the view's bounds in window coordinates, which is where `tap` aims.
  static kit::Point centerOf(const kit::View& view) {
    return view.convertToWindow({view.bounds().midX(), view.bounds().midY()});
  }

  kit::NavigationBarAppearance savedAppearance_;
  std::shared_ptr<RecordingController> a_ = recorder("a");
  std::shared_ptr<RecordingController> b_ = recorder("b");
  // The stack starts with a_ as its only controller; b_ is pushed by `pushB`.
  std::shared_ptr<NavigationController> nav_ = std::make_shared<NavigationController>(a_);
};

TEST_F(NavigationTest, RootAppearsWithItsContainer) {
  // Sets nav_ as the window's root directly. The log shows a loading and appearing, and a's view
  // sits under the bar: y 64 and height 667 - 64 = 603.
  kit::setRootViewController(*window_, nav_);
  EXPECT_EQ(takeLog(), (CallLog{"a didLoad", "a willAppear", "a didAppear"}));
  window_->layoutIfNeeded();
  EXPECT_EQ(onScreen(a_->view()), kit::Rect::make(0, kBarBottom, kWidth, 667 - kBarBottom));
}

TEST_F(NavigationTest, PushSlidesInFromTheRightWhileTheOldViewMovesAThirdAndDims) {
  showStack();
  nav_->pushViewController(b_, true);
  EXPECT_EQ(takeLog(), (CallLog{"b didLoad", "a willDisappear", "b willAppear"}));
  EXPECT_EQ(b_->navigationController(), nav_.get());
  EXPECT_EQ(nav_->topViewController(), b_.get());

  // Halfway through the slide b is partly on screen, and a has moved left by less than a third of
  // the width. No did-calls arrive until the slide ends.
  advance(NavigationController::kTransitionDuration / 2);
  const double arriving = onScreen(b_->view()).minX();
  const double leaving = onScreen(a_->view()).minX();
  EXPECT_GT(arriving, 0);
  EXPECT_LT(arriving, kWidth);
  EXPECT_LT(leaving, 0);
  EXPECT_GT(leaving, -kWidth / 3);
  EXPECT_TRUE(log_->empty());

  // Advancing a full duration on top of the half already played takes the slide past its end.
  advance(NavigationController::kTransitionDuration);
  EXPECT_EQ(takeLog(), (CallLog{"a didDisappear", "b didAppear"}));
  EXPECT_EQ(onScreen(b_->view()), kit::Rect::make(0, kBarBottom, kWidth, 667 - kBarBottom));
  // Between transitions only the top view is in the tree.
  EXPECT_EQ(a_->view().superview(), nullptr);
  EXPECT_EQ(nav_->navigationBar().backButton() != nullptr, true);
}

// The stack shrinks to one controller as soon as the back button is tapped, before the reverse
// slide plays.
TEST_F(NavigationTest, BackButtonPopsWithTheReverseSlide) {
  showStack();
  pushB();
  tap(centerOf(*nav_->navigationBar().backButton()));
  EXPECT_EQ(takeLog(), (CallLog{"b willDisappear", "a willAppear"}));
  EXPECT_EQ(nav_->viewControllers().size(), 1u);

  advance(NavigationController::kTransitionDuration / 2);
  EXPECT_GT(onScreen(b_->view()).minX(), 0);
  EXPECT_LT(onScreen(a_->view()).minX(), 0);

  // Once the slide ends, b is detached from the stack and its view from the tree. The back button
  // goes away because a is the root again.
  advance(NavigationController::kTransitionDuration);
  EXPECT_EQ(takeLog(), (CallLog{"b didDisappear", "a didAppear"}));
  EXPECT_EQ(b_->parent(), nullptr);
  EXPECT_EQ(b_->view().superview(), nullptr);
  EXPECT_EQ(nav_->navigationBar().backButton(), nullptr);
}

TEST_F(NavigationTest, SwipeFromTheLeftEdgeGoesBackWhenReleasedFarOrFast) {
  struct Case {
    const char* name;
    kit::Point from, to;
    double seconds;
    bool goesBack;
    CallLog calls;
  };
  // A completed back swipe: b leaves and a arrives, with the will-calls at the start of the drag
  // and the did-calls at its end.
  const CallLog popped = {"b willDisappear", "a willAppear", "b didDisappear", "a didAppear"};
  // Let go too early, the top stays: it is told it appears again, a that it went away.
  const CallLog stayed = {"b willDisappear", "a willAppear", "a willDisappear",
                          "b willAppear",    "b didAppear",  "a didDisappear"};
  // Worked numbers: the flick covers 145 points in 0.15 s, and the slow drag covers 295 points,
  // past half the 375-point width. The short slow drag covers only 85 points in 2 s. A start at x
  // 100 is not an edge swipe, and a drag heading left goes nowhere; these two cases send no calls
  // at all.
  const std::vector<Case> cases = {
      {"a quick flick", {5, 300}, {150, 300}, 0.15, true, popped},
      {"slowly past half the width", {5, 300}, {300, 300}, 3, true, popped},
      {"slowly, not far", {5, 300}, {90, 300}, 2, false, stayed},
      {"starting away from the edge", {100, 300}, {370, 300}, 0.2, false, {}},
      {"heading left from the edge", {15, 300}, {2, 280}, 0.2, false, {}},
  };
  // Each case rebuilds a, b and the stack, so every case starts from a fresh log and a two-deep
  // stack; SCOPED_TRACE tags failures with the case name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    a_ = recorder("a");
    b_ = recorder("b");
    nav_ = std::make_shared<NavigationController>(a_);
    showStack();
    pushB();
    drag(c.from, c.to, c.seconds);
    advance(1);
    EXPECT_EQ(takeLog(), c.calls);
    EXPECT_EQ(nav_->topViewController(), c.goesBack ? a_.get() : b_.get());
    EXPECT_FALSE(nav_->isTransitioning());
    kit::ViewController* top = nav_->topViewController();
    // Whatever the outcome, the top view ends at x 0, is in the tree, and no transition is left
    // running.
    EXPECT_EQ(onScreen(top->view()).minX(), 0);
    EXPECT_EQ(top->view().superview() != nullptr, true);
  }
}

TEST_F(NavigationTest, SwipeFollowsTheFingerAndLeavesContentDragsAlone) {
  showStack();
  pushB();
  auto content = kit::make<TouchRecorder>(b_->view().bounds());
  b_->view().addSubview(content);

  // The finger travels from x 5 to 160, 155 points in all, while the view is expected at about x
  // 100.
  down({5, 300});
  advance(0.1);
  move({60, 300});
  advance(0.1);
  move({160, 300});
  // The top view is where the finger took it (less the distance the pan needed to start).
  EXPECT_NEAR(onScreen(b_->view()).minX(), 100, 1);
  up({160, 300});
  advance(1);
  // Once the edge swipe takes the touch, the content under the finger gets a cancel rather than an
  // end.
  EXPECT_EQ(content->phases.back(), kit::TouchPhase::cancelled);

  // A horizontal drag inside the content is the content's.
  nav_->pushViewController(b_ = recorder("b2"), false);
  auto inner = kit::make<TouchRecorder>(b_->view().bounds());
  b_->view().addSubview(inner);
  drag({120, 300}, {300, 300}, 0.2);
  EXPECT_EQ(inner->phases.back(), kit::TouchPhase::ended);
}

// Pops two controllers at once. popped[0] is b, the one just above the root. Only the leaving top
// (c) and the arriving root get appearance calls, while b gets none. Popping a stack holding only
// its root returns nullptr.
TEST_F(NavigationTest, PopToRootLeavesTheMiddleQuietly) {
  showStack();
  pushB();
  auto c = recorder("c");
  nav_->pushViewController(c, false);
  log_->clear();
  auto popped = nav_->popToRootViewController(true);
  ASSERT_EQ(popped.size(), 2u);
  EXPECT_EQ(popped[0], b_);
  advance(1);
  EXPECT_EQ(takeLog(),
            (CallLog{"c willDisappear", "a willAppear", "c didDisappear", "a didAppear"}));
  EXPECT_EQ(b_->parent(), nullptr);
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_EQ(nav_->popViewController(true), nullptr);
}

// The container is in no window, so a push sends no appearance calls. Loading its view then loads
// only the top controller y; x stays unloaded.
TEST_F(NavigationTest, PushingWhileOffScreenSendsNoAppearanceCalls) {
  auto hidden = std::make_shared<NavigationController>(recorder("x"));
  hidden->pushViewController(recorder("y"), true);
  EXPECT_TRUE(log_->empty());
  hidden->view();
  // Only the top view loads with the container.
  EXPECT_EQ(takeLog(), (CallLog{"y didLoad"}));
}

TEST_F(NavigationTest, BarShowsTheTopItemWithSystemButtons) {
  int cancelled = 0;
  a_->navigationItem().title = "Schedule";
  // The cancel button's handler counts taps, so tapping the bar's left button can be checked
  // below.
  a_->navigationItem().leftItem =
      BarButtonItem::systemItem(BarButtonItem::System::cancel, [&] { ++cancelled; });
  a_->navigationItem().rightItem = BarButtonItem::systemItem(BarButtonItem::System::done, {});
  showStack();
  kit::NavigationBar& bar = nav_->navigationBar();
  EXPECT_EQ(bar.title(), "Schedule");
  ASSERT_NE(bar.leftButton(), nullptr);
  ASSERT_NE(bar.rightButton(), nullptr);
  EXPECT_EQ(bar.backButton(), nullptr);
  // System items take fixed titles, with Cancel in regular weight and Done in semibold.
  EXPECT_EQ(bar.leftButton()->currentTitle(), "Cancel");
  EXPECT_EQ(bar.leftButton()->font().weight, kit::FontWeight::regular);
  EXPECT_EQ(bar.rightButton()->currentTitle(), "Done");
  EXPECT_EQ(bar.rightButton()->font().weight, kit::FontWeight::semibold);

  window_->layoutIfNeeded();
  tap(centerOf(*bar.leftButton()));
  EXPECT_EQ(cancelled, 1);

  // After the push the back button takes the left slot; b's add item shows an image with an empty
  // title.
  b_->navigationItem().rightItem = BarButtonItem::systemItem(BarButtonItem::System::add, {});
  pushB();
  EXPECT_NE(bar.backButton(), nullptr);
  EXPECT_EQ(bar.leftButton(), nullptr);
  EXPECT_EQ(bar.rightButton()->currentTitle(), "");
  EXPECT_TRUE(bar.rightButton()->currentImage().has_value());

  // Changing the top controller's title updates the bar at once, without a layout pass.
  b_->setTitle("Caller");
  EXPECT_EQ(bar.title(), "Caller");
}

TEST_F(NavigationTest, HidingTheBarAnimatesItAwayAndGivesTheContentTheTop) {
  showStack();
  nav_->setNavigationBarHidden(true, true);
  // Halfway through hiding, the bar's top lies between -64 and 0 and the content's top between 0
  // and 64. After the animation the content fills all 375 x 667. Showing the bar without animation
  // puts the content back at y 64 after layout.
  advance(NavigationController::kBarAnimationDuration / 2);
  const double barY = onScreen(nav_->navigationBar()).minY();
  EXPECT_LT(barY, 0);
  EXPECT_GT(barY, -kBarBottom);
  const double contentY = onScreen(a_->view()).minY();
  EXPECT_GT(contentY, 0);
  EXPECT_LT(contentY, kBarBottom);

  advance(NavigationController::kBarAnimationDuration);
  EXPECT_TRUE(nav_->navigationBar().isHidden());
  EXPECT_EQ(onScreen(a_->view()), kit::Rect::make(0, 0, kWidth, 667));

  nav_->setNavigationBarHidden(false, false);
  window_->layoutIfNeeded();
  EXPECT_FALSE(nav_->navigationBar().isHidden());
  EXPECT_EQ(onScreen(a_->view()).minY(), kBarBottom);
}

TEST_F(NavigationTest, StatusBarStyleIsTheBarsUntilTheBarHides) {
  a_->statusBarStyle = StatusBarStyle::lightContent;
  a_->homeIndicatorHidden = true;
  showStack();
  // The plain navigation controller keeps its own (dark) style while its bar shows.
  EXPECT_EQ(window_->chrome().statusBarStyle, StatusBarStyle::darkContent);
  EXPECT_TRUE(window_->chrome().homeIndicatorAutoHidden);
  // With the bar hidden, the style comes from the top controller a, which asks for light content.
  nav_->setNavigationBarHidden(true, true);
  EXPECT_EQ(window_->chrome().statusBarStyle, StatusBarStyle::lightContent);
}

// A navigation stack is presented by home. The controller pushed onto it reports home as its
// presenter. Dismissing from that pushed screen closes the whole stack: only call and home get
// appearance calls, and the completion runs once, after the slide.
TEST_F(NavigationTest, DismissFromAPushedScreenClosesThePresentedStack) {
  auto home = recorder("home");
  showRoot(home);
  auto scheduler = recorder("scheduler");
  auto modal = std::make_shared<NavigationController>(scheduler);
  home->present(modal, true);
  advance(1);
  // Laid out while it waited below the screen, the stack still keeps its bar under the
  // status bar once it arrives.
  window_->layoutIfNeeded();
  EXPECT_EQ(onScreen(scheduler->view()).minY(), kBarBottom);
  auto call = recorder("call");
  modal->pushViewController(call, true);
  advance(1);
  EXPECT_EQ(call->presentingViewController(), home.get());
  log_->clear();

  int completions = 0;
  call->dismiss(true, [&] { ++completions; });
  EXPECT_EQ(takeLog(), (CallLog{"call willDisappear", "home willAppear"}));
  advance(1);
  EXPECT_EQ(takeLog(), (CallLog{"call didDisappear", "home didAppear"}));
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(kit::topMostViewController(), home.get());
}

// A new default appearance reaches a bar already on screen. An appearance set on one controller
// stays after the default is restored.
TEST_F(NavigationTest, ClassWideAppearanceReachesBarsOnScreen) {
  showStack();
  kit::NavigationBarAppearance green;
  green.backgroundColor = kit::Color::hex(0x22C972);
  green.titleColor = kit::Color::whiteColor();
  green.titleFont = kit::Font::bold(21);
  NavigationController::setDefaultAppearance(green);
  EXPECT_EQ(nav_->navigationBar().backgroundColor(), kit::Color::hex(0x22C972));
  EXPECT_EQ(nav_->navigationBar().titleLabel().font(), kit::Font::bold(21));

  kit::NavigationBarAppearance own = green;
  own.backgroundColor = kit::Color::black();
  nav_->setAppearance(own);
  NavigationController::setDefaultAppearance(savedAppearance_);
  EXPECT_EQ(nav_->navigationBar().backgroundColor(), kit::Color::black());
}

// --- tabs

class TabBarTest : public ControllerFixture {
 protected:
  // Two tabs, with the first selected and the tab bar controller shown as the root.
  void SetUp() override {
    tabs_->setViewControllers({first_, second_});
    showRoot(tabs_);
  }
  static kit::Point centerOf(const kit::View& view) {
    return view.convertToWindow({view.bounds().midX(), view.bounds().midY()});
  }

  std::shared_ptr<RecordingController> first_ = recorder("first");
  std::shared_ptr<RecordingController> second_ = recorder("second");
  std::shared_ptr<kit::TabBarController> tabs_ = std::make_shared<kit::TabBarController>();
};

// The second tab's view loads only when its tab is first chosen. The first tab's view then leaves
// the tree, and the second fills the screen above the tab row.
TEST_F(TabBarTest, TappingATabSwitchesWithTheAppearanceCalls) {
  int selections = 0;
  tabs_->setOnSelect([&](int) { ++selections; });
  tap(centerOf(*tabs_->tabBar().button(1)));
  EXPECT_EQ(takeLog(), (CallLog{"second didLoad", "first willDisappear", "second willAppear",
                                "first didDisappear", "second didAppear"}));
  EXPECT_EQ(tabs_->selectedIndex(), 1);
  EXPECT_EQ(selections, 1);
  EXPECT_EQ(first_->view().superview(), nullptr);
  EXPECT_EQ(onScreen(second_->view()), kit::Rect::make(0, 0, 375, 667 - kit::TabBar::kRowHeight));
  EXPECT_EQ(first_->tabBarController(), tabs_.get());
}

TEST_F(TabBarTest, ChromeAndModalsFollowTheSelectedTab) {
  second_->statusBarStyle = StatusBarStyle::lightContent;
  // Selecting the tab in code also hands the window chrome to that tab's controller.
  tabs_->setSelectedIndex(1);
  EXPECT_EQ(window_->chrome().statusBarStyle, StatusBarStyle::lightContent);
  log_->clear();

  auto modal = recorder("modal");
  second_->present(modal, false);
  // Presented over the whole tab bar: the tab bar controller is the presenter.
  EXPECT_EQ(modal->presentingViewController(), tabs_.get());
  EXPECT_EQ(takeLog(), (CallLog{"modal didLoad", "second willDisappear", "modal willAppear",
                                "second didDisappear", "modal didAppear"}));
}

// Tapping the tab that is already selected pops its navigation stack back to its root.
TEST_F(TabBarTest, TappingTheSelectedTabTakesItsStackToTheRoot) {
  auto root = recorder("root");
  auto nav = std::make_shared<NavigationController>(root);
  tabs_->setViewControllers({nav, second_});
  nav->pushViewController(recorder("pushed"), false);
  tap(centerOf(*tabs_->tabBar().button(0)));
  advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// --- pictures for review by eye

/// A template icon drawn for the gallery: a house or a gear-like ring.
kit::Image tabIcon(bool house) {
  // A 28x28 icon at scale 3, stroked in opaque black on a clear canvas with round joins. The angle
  // 6.2832 is a full circle, so the gear is a ring around a filled dot.
  kit::Canvas canvas({28, 28}, 3);
  cairo_t* cr = canvas.context();
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_set_line_width(cr, 2.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (house) {
    cairo_move_to(cr, 4, 13);
    cairo_line_to(cr, 14, 4);
    cairo_line_to(cr, 24, 13);
    cairo_move_to(cr, 7, 11);
    cairo_line_to(cr, 7, 24);
    cairo_line_to(cr, 21, 24);
    cairo_line_to(cr, 21, 11);
    cairo_stroke(cr);
  } else {
    cairo_arc(cr, 14, 14, 9, 0, 6.2832);
    cairo_stroke(cr);
    cairo_arc(cr, 14, 14, 3.5, 0, 6.2832);
    cairo_fill(cr);
  }
  return canvas.snapshot();
}

// Asks for light status bar content, which suits the green bars set up below.
class GreenNavigation : public NavigationController {
 public:
  using NavigationController::NavigationController;
  StatusBarStyle preferredStatusBarStyle() const override { return StatusBarStyle::lightContent; }
};

// Gives the screen 390 x 844 points at scale 3 and a window built after that, so the pictures use
// that screen. Sets a green default appearance, which the destructor restores.
class GalleryTest : public ControllerFixture {
 protected:
  GalleryTest() {
    kit::Screen::main().configure({390, 844}, 3);
    window_ = std::make_unique<kit::Window>();
    saved_ = NavigationController::defaultAppearance();
    kit::NavigationBarAppearance green;
    green.backgroundColor = kit::Color::hex(0x22C972);
    green.shadowColor = kit::Color::clear();
    green.titleColor = kit::Color::whiteColor();
    green.titleFont = kit::Font::bold(21);
    green.buttonColor = kit::Color::whiteColor();
    green.buttonHighlightedColor = kit::Color::white(1, 0.7);
    green.buttonDisabledColor = kit::Color::white(1, 0.3);
    NavigationController::setDefaultAppearance(green);
    // Next to the test program (the build folder) unless QUIBO_GALLERY_DIR says otherwise;
    // never into the folder the tests happen to run from.
    const char* env = std::getenv("QUIBO_GALLERY_DIR");
    std::error_code error;
    // On Linux /proc/self/exe links to the running program. If it cannot be read, the error is set
    // and the pictures go to the temporary directory instead.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    dir_ =
        env ? std::filesystem::path(env)
            : (error ? std::filesystem::temp_directory_path() : program.parent_path()) / "gallery";
    dir_ /= "controllers";
    // Creates the whole folder path if it does not exist; an existing folder is left as it is.
    std::filesystem::create_directories(dir_);
  }
  ~GalleryTest() override { NavigationController::setDefaultAppearance(saved_); }

  // A page of three white cards with round corners on grey. The layout handler stacks them 136
  // points apart, at y 16, 152 and 288, each 120 tall and inset 10 points on each side.
  std::shared_ptr<kit::ViewController> page(const std::string& title) {
    auto controller = recorder(title);
    controller->navigationItem().title = title;
    auto view = kit::make<kit::View>(kit::Screen::main().bounds());
    view->setBackgroundColor(kit::Color::pageGray());
    view->setLayoutHandler([](kit::View& root) {
      for (std::size_t i = 0; i < root.subviews().size(); ++i) {
        const double y = 16 + static_cast<double>(i) * 136;
        root.subviews()[i]->setFrame(kit::Rect::make(10, y, root.bounds().width() - 20, 120));
      }
    });
    for (int i = 0; i < 3; ++i) {
      auto card = kit::make<kit::View>();
      card->setBackgroundColor(kit::Color::whiteColor());
      card->layer().setCornerRadius(8);
      view->addSubview(card);
    }
    controller->setView(view);
    return controller;
  }
  void write(const std::string& name) {
    const auto path = dir_ / (name + ".png");
    // Writes the window snapshot at scale 2 as a PNG. The `*error` message is streamed only when
    // the expectation fails, that is when an error is present.
    const auto error = window_->snapshot(2).writePng(path);
    EXPECT_FALSE(error.has_value()) << *error;
    EXPECT_TRUE(std::filesystem::exists(path));
  }

  kit::NavigationBarAppearance saved_;
  std::filesystem::path dir_;
};

// Writes five pictures in turn: the tabs, a push halfway, the pushed screen, a presentation
// halfway and the presented stack.
TEST_F(GalleryTest, WritesNavigationAndTabBarPictures) {
  auto home = page("Fakes");
  home->tabBarItem().image = tabIcon(true);
  auto settings = page("Settings");
  settings->tabBarItem().image = tabIcon(false);
  auto homeNav = std::make_shared<GreenNavigation>(home);
  auto settingsNav = std::make_shared<GreenNavigation>(settings);
  auto tabs = std::make_shared<kit::TabBarController>();
  tabs->setViewControllers({homeNav, settingsNav});
  tabs->tabBar().setSelectedTint(kit::Color::hex(0x22C972));
  kit::setRootViewController(*window_, tabs);
  write("tabs-home");

  auto caller = page("Caller");
  caller->navigationItem().rightItem = BarButtonItem::systemItem(BarButtonItem::System::add, {});
  homeNav->pushViewController(caller, true);
  advance(NavigationController::kTransitionDuration / 2);
  write("push-halfway");
  advance(1);
  write("pushed");

  auto scheduler = page("Schedule call");
  scheduler->navigationItem().leftItem =
      BarButtonItem::systemItem(BarButtonItem::System::cancel, {});
  scheduler->navigationItem().rightItem =
      BarButtonItem::systemItem(BarButtonItem::System::done, {});
  caller->present(std::make_shared<GreenNavigation>(scheduler), true);
  advance(kit::WindowPresenter::kPresentDuration / 2);
  write("present-halfway");
  advance(1);
  write("scheduler");
}

// Renders the bar into a 40x10 image and reads the top row at x 20. With the default shadow colour
// that pixel is not plain white; a clear shadow colour leaves it white.
TEST_F(TabBarTest, TheHairlineAlongTheTopCanBeTakenAway) {
  auto bar = kit::make<kit::TabBar>();
  bar->setFrame(kit::Rect::make(0, 0, 40, kit::TabBar::kRowHeight));
  const auto topRow = [&] { return render(*bar, {40, 10}).pixel(20, 0); };
  const std::uint32_t white = 0xFFFFFFFF;
  EXPECT_NE(topRow(), white);
  bar->setShadowColor(kit::Color::clear());
  EXPECT_EQ(topRow(), white);
}

}  // namespace
}  // namespace ui_test
