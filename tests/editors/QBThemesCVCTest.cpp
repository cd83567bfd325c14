/*
 * Checks the call style picker, a collection view of theme cards. The cases cover which styles it
 * offers around QBUglyUI::cutOverInstant, each card's contents and size, how the current theme is
 * marked, and whether banners are decoded once and kept. ThemePickerTest registers the scene,
 * open() shows the picker and keeps it in picker_, and card() lays the window out before fetching
 * a visible cell. expectMarked() holds the rule for a card's look: green title, icon and shadow
 * for the current style, and black ink with a dark grey shadow otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/QBCellTheme.h"
#include "editors/QBThemesCVC.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Screen.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBUglyUI.h"
#include "storyboard/QBThemesCVCScene.h"
#include "tests/editors/EditorFixture.h"

namespace {

// The mark colour, the same rgb values the ringtone and video screens are checked against.
const kit::Color kGreen = kit::Color::rgb(34, 201, 114);

class ThemePickerTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    QBThemesCVCScene::registerIn(board());
  }

  void open() { picker_ = &show<QBThemesCVC>(QBThemesCVCScene::kIdentifier); }
  kit::CollectionView& grid() { return *picker_->collectionView.lock(); }
  QBCellTheme* card(int item) {
    window_->layoutIfNeeded();
    // cellForItem gives only visible cells, so this is null for a card scrolled away, and
    // dynamic_cast gives null for any other cell type.
    return dynamic_cast<QBCellTheme*>(grid().cellForItem({0, item}));
  }
  /// The styles of the grid's items, from its data source.
  std::vector<int> shownStyles() {
    std::vector<int> styles;
    // Reads the picker's own allThemes, so it reflects what the data source holds rather than what
    // is visible.
    for (const auto& theme : picker_->allThemes) styles.push_back(theme.rawValue());
    return styles;
  }
  void scrollTo(double y) {
    grid().setContentOffset({0, y}, false);
    window_->layoutIfNeeded();
  }
  void scrollToEnd() {
    window_->layoutIfNeeded();
    // The last offset that still fills the bounds: content height less visible height.
    scrollTo(grid().contentSize().height - grid().bounds().height());
  }
  static void expectMarked(QBCellTheme& card, bool current) {
    const kit::Color ink = current ? kGreen : kit::Color::black();
    EXPECT_EQ(card.isCurrent, current) << card.labelTitle.lock()->text();
    EXPECT_EQ(card.labelTitle.lock()->textColor(), ink);
    EXPECT_EQ(card.imageViewType.lock()->tintColor(), ink);
    EXPECT_EQ(card.viewContainer.lock()->layer().shadowColor(),
              current ? kGreen : kit::Color::darkGray());
  }

  QBThemesCVC* picker_ = nullptr;
};

TEST_F(ThemePickerTest, TheCutOverDecidesWhetherFaceTimeIsOffered) {
  struct Case {
    double now;
    std::vector<int> styles;
  };
  // all includes style 1, the FaceTime card in the catalogue case; plain lacks it.
  const std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  const std::vector<int> plain = {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // FaceTime is offered only strictly after the cut-over: one second after keeps style 1, while
  // the instant itself and a day before it (86400 seconds) drop it.
  for (const auto& c : std::vector<Case>{{QBUglyUI::cutOverInstant + 1, all},
                                         {QBUglyUI::cutOverInstant, plain},
                                         {QBUglyUI::cutOverInstant - 86400, plain}}) {
    kit::date::setOverride(c.now);
    open();
    EXPECT_EQ(shownStyles(), c.styles) << "at " << c.now;
    EXPECT_EQ(grid().numberOfItems(0), static_cast<int>(c.styles.size()));
    // Decided once: the clock passing the instant later does not bring FaceTime back.
    kit::date::setOverride(QBUglyUI::cutOverInstant + 100);
    picker_->viewWillAppear(false);
    EXPECT_EQ(shownStyles(), c.styles);
  }
}

TEST_F(ThemePickerTest, RecycledCardsShowTheBannersDecodedOnce) {
  open();
  // Waits for the banner loader before checking that every theme's banner is kept, the off-screen
  // ones included.
  picker_->banners().waitUntilIdle();
  // Every banner of the grid is in once the screen has loaded, the off-screen ones too.
  for (const auto& theme : picker_->allThemes) {
    EXPECT_TRUE(picker_->banners().kept(theme.bannerName()).has_value()) << theme.bannerName();
  }
  // Compares image surface pointers: the same surface means the same decoded picture rather than a
  // fresh decode.
  const auto shown = [this](int item) { return card(item)->imageView.lock()->image()->surface(); };
  const auto* first = shown(0);
  // Down to the end and back: the cards are recycled, the pictures are not decoded again.
  scrollToEnd();
  const auto* last = shown(static_cast<int>(picker_->allThemes.size()) - 1);
  // The last card shows exactly the surface the banner store keeps for the last theme.
  EXPECT_EQ(last, picker_->banners().kept(picker_->allThemes.back().bannerName())->surface());
  scrollTo(0);
  // Back at the top, the first card shows the same surface it had before scrolling.
  EXPECT_EQ(shown(0), first);
}

TEST_F(ThemePickerTest, ScreenAndCardsShowTheCatalogue) {
  open();
  EXPECT_EQ(picker_->navigationItem().title, "Call Style");
  EXPECT_EQ(grid().backgroundColor(), kit::Color::rgb(248, 248, 248));
  struct Case {
    int item;
    const char* title;
    const char* icon;
    const char* banner;
  };
  // Items 2 and 3 share the title Viber and differ by icon and banner: the microphone with banner
  // _a, and the facetime pad icon with banner _v.
  for (const auto& c :
       std::vector<Case>{{0, "Default", "ic_microphone", "im_theme_banner_default"},
                         {1, "FaceTime", "ic_pad_facetime", "im_theme_banner_facetime"},
                         {2, "Viber", "ic_microphone", "im_theme_banner_viber_a"},
                         {3, "Viber", "ic_pad_facetime", "im_theme_banner_viber_v"}}) {
    auto* cell = card(c.item);
    ASSERT_NE(cell, nullptr) << c.item;
    // Every card is dequeued under the same reuse identifier.
    EXPECT_EQ(cell->reuseIdentifier(), "QBCellTheme2");
    EXPECT_EQ(cell->labelTitle.lock()->text(), c.title);
    EXPECT_EQ(cell->imageViewType.lock()->resourceName(), c.icon);
    EXPECT_EQ(cell->imageView.lock()->resourceName(), c.banner);
    EXPECT_DOUBLE_EQ(cell->viewContainer.lock()->layer().cornerRadius(), 12);
    // Corner radius 12 is set without clipping.
    EXPECT_FALSE(cell->viewContainer.lock()->clipsToBounds()) << "the shadow shows outside";
  }
}

TEST_F(ThemePickerTest, CardsAreHalfTheScreenLessThreePointsWide) {
  // The width is half of 375 less 3: 187.5 − 3 = 184.5.
  const auto size = QBThemesCVC::cardSize(375);
  EXPECT_DOUBLE_EQ(size.width, 184.5);
  EXPECT_NEAR(size.height, 256.47, 1e-9);

  // The grid lays two of them side by side on a 375-point screen.
  kit::Screen::main().configure({375, 667}, 2);
  window_ = std::make_unique<kit::Window>();
  open();
  auto* first = card(0);
  auto* second = card(1);
  ASSERT_TRUE(first && second);
  EXPECT_DOUBLE_EQ(first->frame().width(), 184.5);
  EXPECT_NEAR(first->frame().height(), 256.47, 1e-9);
  // Side by side means the same top edge, the second card right of the first with a gap, and both
  // within 375 points.
  EXPECT_DOUBLE_EQ(second->frame().minY(), first->frame().minY());
  EXPECT_LE(second->frame().maxX(), 375);
  EXPECT_GT(second->frame().minX(), first->frame().maxX());
}

TEST_F(ThemePickerTest, AStoredValueThatIsNoStyleMarksTheDefaultCard) {
  // -1, 12 and 99 lie outside the styles 0 to 11 listed above, and each falls back to marking the
  // Default card.
  for (const std::int64_t stored : {-1, 12, 99}) {
    prefs().setInteger(QBKeys::themeCurrent, stored);
    open();
    expectMarked(*card(0), true);
    expectMarked(*card(1), false);
  }
}

TEST_F(ThemePickerTest, ATapMovesTheMarkWithoutReloadingTheGrid) {
  open();
  auto* defaultCard = card(0);
  auto* viberCard = card(2);
  ASSERT_TRUE(defaultCard && viberCard);
  expectMarked(*defaultCard, true);
  int posts = 0;
  // Counts the theme change notifications posted during the taps.
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      QBTheme::didChangeNotification(), [&posts] { ++posts; });

  tap(*viberCard->viewContainer.lock());
  // The tap stores the tapped style's number, 2, and posts once.
  EXPECT_EQ(prefs().integer(QBKeys::themeCurrent), 2);
  EXPECT_EQ(posts, 1);
  // The same card objects changed their marks: nothing was dequeued again.
  EXPECT_EQ(card(0), defaultCard);
  EXPECT_EQ(card(2), viberCard);
  expectMarked(*defaultCard, false);
  expectMarked(*viberCard, true);
  EXPECT_EQ(navigation_->topViewController(), picker_) << "the screen stays open";

  // The current card again: stored and announced again, the marks stay.
  tap(*viberCard->viewContainer.lock());
  EXPECT_EQ(prefs().integer(QBKeys::themeCurrent), 2);
  EXPECT_EQ(posts, 2);
  expectMarked(*defaultCard, false);
  expectMarked(*viberCard, true);
  // The observer is removed so that the lambda, which holds the local posts by reference, is not
  // called after the case ends.
  kit::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(ThemePickerTest, ACardScrolledAwayShowsTheNewMarkWhenItComesBack) {
  open();
  scrollToEnd();
  // Item 11, the last style, is zoomVideo.
  auto* zoomVideo = card(11);
  ASSERT_NE(zoomVideo, nullptr);
  // Null because card() returns null for an item that is off screen.
  EXPECT_EQ(card(0), nullptr) << "the first card left the screen";
  tap(*zoomVideo->viewContainer.lock());
  EXPECT_EQ(QBTheme::current(), QBTheme::zoomVideo);

  scrollTo(0);
  auto* defaultCard = card(0);
  ASSERT_NE(defaultCard, nullptr);
  // The Default card scrolled back in shows no mark and the zoomVideo card shows it on return, so
  // recycled cards are configured from the current theme.
  expectMarked(*defaultCard, false);
  scrollToEnd();
  expectMarked(*card(11), true);
}

}  // namespace
