// Telegram's ended look on both Telegram screens: after the hang-up of an answered call the
// dimmed row and hang-up button give way to the rating panel and the close button; a star
// or the close button runs the chosen call-end behaviour at once (and only once), and an
// untouched screen ends at the usual moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call/themes/QBCallTelegramAudioVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "model/QBBehavior.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

using Behaviour = QBCallEndBehavior;

struct Screen {
  const char* scene;
  QBTheme style;
};
const Screen kScreens[] = {{"QBCallTelegramAudioVC", QBTheme::telegramAudio},
                           {"QBCallTelegramVideoVC", QBTheme::telegramVideo}};

class TelegramEndedLookTest : public ThemedCallTest {
 protected:
  /// Rings, answers, talks three seconds and hangs up with the hang-up button.
  QBCallTelegramAudioVC& hungUp(const Screen& screen) {
    auto& shown = showScene<QBCallTelegramAudioVC>(screen.scene, screen.style);
    advance(1);
    answer();
    advance(3);
    tap(*shown.buttonCancel.lock());
    EXPECT_EQ(shown.state(), QBCallState::cancelled);
    return shown;
  }

  std::vector<kit::Button*> stars() {
    std::vector<kit::Button*> row;
    for (int star = 1; star <= 5; ++star) {
      row.push_back(&named<kit::Button>("buttonStar" + std::to_string(star)));
    }
    return row;
  }

  bool showsCallEndedWallpaper() {
    const auto picture = screen().background().image();
    return picture &&
           picture->resourceName() ==
               QBBehavior::hangWallpaper(kit::Screen::main().bounds().height()).resourceName();
  }
};

TEST_F(TelegramEndedLookTest, AHangUpBringsTheRatingPanelAndTheCloseButtonInPlaceOfTheButtons) {
  for (const bool photo : {false, true}) {
    if (photo) giveCallerPhoto();
    for (const Screen& s : kScreens) {
      SCOPED_TRACE(std::string(s.scene) + (photo ? " with a photo" : " without a photo"));
      auto& screen = hungUp(s);
      auto& rating = named("viewRating");
      auto& close = named<kit::Button>("buttonClose");
      advance(QBCallTelegramAudioVC::kEndedLookAfter);
      // Up to here the call's own end: everything dimmed to half, nothing of the look yet.
      EXPECT_EQ(named("viewPad").presentationAlpha(), 0.5);
      EXPECT_EQ(screen.buttonCancel.lock()->presentationAlpha(), 0.5);
      EXPECT_EQ(rating.presentationAlpha(), 0);
      EXPECT_EQ(screen.labelStatus.lock()->text(), "Call Ended");
      advance(0.2);
      EXPECT_EQ(named("viewPad").presentationAlpha(), 0);
      EXPECT_EQ(screen.buttonCancel.lock()->presentationAlpha(), 0);
      EXPECT_EQ(rating.presentationAlpha(), 1);
      EXPECT_EQ(close.presentationAlpha(), 1);
      EXPECT_EQ(named<kit::Label>("labelRateCall").text(), "Rate This Call");
      EXPECT_EQ(close.title(), "Close");

      // A wide button where the row was, the panel above it, the stars in a row inside.
      const kit::Rect closeRect = windowRect(close);
      const kit::Rect panel = windowRect(rating);
      EXPECT_EQ(closeRect.width(), 390 - 2 * 16);
      EXPECT_NEAR(closeRect.midX(), 390.0 / 2, 0.01);
      EXPECT_LE(closeRect.maxY(), 844 - 34);
      EXPECT_LT(panel.maxY(), closeRect.minY());
      EXPECT_GT(panel.minY(), windowRect(*screen.labelStatus.lock()).maxY());
      double lastRight = panel.minX();
      for (auto* star : stars()) {
        const kit::Rect rect = windowRect(*star);
        EXPECT_TRUE(panel.minX() <= rect.minX() && rect.maxX() <= panel.maxX() &&
                    panel.minY() <= rect.minY() && rect.maxY() <= panel.maxY())
            << star->name() << ": inside the panel";
        EXPECT_GT(rect.minX(), lastRight) << star->name();
        lastRight = rect.maxX();
        EXPECT_EQ(star->image()->resourceName(), "ic_star");
        EXPECT_FALSE(star->isSelected());
      }
      EXPECT_TRUE(isShown(close));

      // Untouched, the call-end behaviour (the wallpaper here) keeps its moment.
      advance(0.6);
      EXPECT_FALSE(showsCallEndedWallpaper());
      advance(0.1);
      EXPECT_TRUE(showsCallEndedWallpaper());
    }
  }
}

TEST_F(TelegramEndedLookTest, ACallEndedWhileRingingKeepsThePhonesOwnEnd) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.scene);
    auto& screen = showScene<QBCallTelegramAudioVC>(s.scene, s.style);
    advance(1);
    tap(*screen.buttonCancel.lock());
    advance(0.5);
    EXPECT_EQ(named("viewRating").alpha(), 0);
    EXPECT_EQ(named("buttonClose").alpha(), 0);
    EXPECT_EQ(screen.buttonCancel.lock()->alpha(), 0.5);
  }
}

// Each of the three behaviours, through the close button and through a star, on both
// screens: it runs at the tap, before its usual moment, and the usual moment does not run
// it a second time.
TEST_F(TelegramEndedLookTest, ACloseOrStarTapEndsAtOnceAsConfigured) {
  int exits = 0;
  QBCallVC::exitHook() = [&](int status) {
    exitStatus_ = status;
    ++exits;
  };
  for (const Screen& s : kScreens) {
    for (const Behaviour behaviour :
         {Behaviour::showWallpaper, Behaviour::backToBeginning, Behaviour::closeApp}) {
      for (const std::string control : {"buttonClose", "buttonStar4"}) {
        SCOPED_TRACE(std::string(s.scene) + " " + control + " behaviour " +
                     std::to_string(static_cast<int>(behaviour)));
        prefs().setInteger(QBKeys::behaviorCallEnd, static_cast<int>(behaviour));
        exits = 0;
        exitStatus_.reset();
        auto& screen = hungUp(s);
        advance(0.4);
        tap(named(control));
        if (control != "buttonClose") {
          const auto row = stars();
          for (std::size_t i = 0; i < row.size(); ++i) {
            EXPECT_EQ(row[i]->isSelected(), i < 4) << "filled up to the star tapped";
          }
        }
        advance(0.4);  // the dismissal's animation; still before the usual moment
        switch (behaviour) {
          case Behaviour::showWallpaper:
            EXPECT_TRUE(showsCallEndedWallpaper());
            break;
          case Behaviour::backToBeginning:
            EXPECT_EQ(start_->presentedViewController(), nullptr);
            break;
          case Behaviour::closeApp:
            EXPECT_EQ(exitStatus_, 0);
            break;
        }
        const auto recognizers = screen.background().gestureRecognizers().size();
        advance(1);
        EXPECT_EQ(screen.background().gestureRecognizers().size(), recognizers)
            << "the wallpaper's taps are set up once";
        EXPECT_EQ(exits, behaviour == Behaviour::closeApp ? 1 : 0);
      }
    }
  }
  QBCallVC::exitHook() = [this](int status) { exitStatus_ = status; };
}

}  // namespace
