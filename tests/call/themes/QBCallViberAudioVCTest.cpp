// The Viber audio call: the ringing status line, the answer transition into Viber's look
// (the darkened photo or purple background, the bordered panel, the quality line, the
// enlarged hang-up button under the centre) at the moments its durations give, the
// quality that settles one second after the answer even past a hang-up, and the pad's
// rounded squares with Viber's captions.
#include <gtest/gtest.h>

#include "call/QBViewPad.h"
#include "call/themes/QBCallViberAudioVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/VisualEffectView.h"
#include "model/QBBehavior.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

class QBCallViberAudioVCTest : public ThemedCallTest {
 protected:
  // Loads the scene under the Viber audio theme and returns it still waiting, as the first test
  // asserts, so helpers and tests build on this starting point.
  QBCallViberAudioVC& show() {
    return showScene<QBCallViberAudioVC>("QBCallViberAudioVC", QBTheme::viberAudio);
  }
  // One second of ringing brings the state to calling, as the ringing test asserts, and the tap on
  // answer then leaves it at connecting; the answer button is locked from a weak outlet and must
  // still be alive.
  QBCallViberAudioVC& connecting() {
    auto& screen = show();
    advance(1);
    tap(*screen.buttonAnswer.lock());
    return screen;
  }
  // A further 0.2 s after the tap moves connecting to answer, so every quality timing below counts
  // from this point.
  QBCallViberAudioVC& answered() {
    auto& screen = connecting();
    advance(0.2);
    return screen;
  }
  // Dereferences the locked outlet directly, so the value label must still belong to a live screen
  // when this is called.
  static const kit::Label& qualityValue(const QBCallViberAudioVC& screen) {
    return *screen.labelConectionQualityValue.lock();
  }
};

TEST_F(QBCallViberAudioVCTest, WaitsWithTheCallWallpaperAndTheViberPartsHidden) {
  auto& screen = show();
  EXPECT_EQ(screen.state(), QBCallState::waiting);
  EXPECT_EQ(shownResource(screen.background()), QBBehavior::callWallpaper().resourceName());
  EXPECT_EQ(screen.background().contentMode(), kit::ContentMode::aspectFill);
  // The status text is pushed right by the service icon's width plus 6, so a 20-point icon gives a
  // constant of 26; connecting sets it back to 0.
  EXPECT_EQ(screen.constraintLabelStatusLeft.lock()->constant(),
            screen.imageViewService.lock()->bounds().width() + 6);
  EXPECT_EQ(screen.labelStatus.lock()->textColor(), kit::Color::lightGray());
  // The panel and both quality labels start fully transparent and only fade in once the call is
  // connecting.
  for (const auto* name : {"viewViber", "labelConectionQuality", "labelConectionQualityValue"}) {
    EXPECT_EQ(named(name).alpha(), 0) << name;
  }
  EXPECT_EQ(screen.labelConectionQuality.lock()->text(), "Connection quality:");
  EXPECT_EQ(screen.labelConectionQuality.lock()->font().weight, kit::FontWeight::light);
  EXPECT_EQ(qualityValue(screen).font().weight, kit::FontWeight::semibold);

  auto& panel = named("viewViber");
  // The panel's corner radius is 40% of its height, so a 50-point-tall panel gets a radius of 20.
  EXPECT_DOUBLE_EQ(panel.layer().cornerRadius(), 0.4 * panel.bounds().height());
  EXPECT_EQ(panel.layer().borderWidth(), 1.5);
  EXPECT_EQ(panel.layer().borderColor(), kit::Color::whiteColor());
}

TEST_F(QBCallViberAudioVCTest, TheDarkLayerLiesRightAboveTheBlurOverTheWholeScreen) {
  auto& screen = show();
  // The dark layer is held directly rather than through a weak outlet, so it is dereferenced
  // without a lock.
  auto& layer = *screen.overlayAlt;
  ASSERT_EQ(layer.superview(), &screen.view());
  const auto& subviews = screen.view().subviews();
  // Walks the root view's subviews to the blur's index; the dark layer must sit at the very next
  // index, which puts it right above the blur.
  std::size_t blur = 0;
  while (subviews[blur].get() != &screen.overlay()) ++blur;
  // Checked before reading the next index, so a blur placed last fails the test instead of
  // indexing past the end.
  ASSERT_LT(blur + 1, subviews.size());
  EXPECT_EQ(subviews[blur + 1].get(), &layer);
  EXPECT_EQ(layer.frame(), kit::Screen::main().bounds());
  EXPECT_EQ(layer.autoresizingMask(), kit::AutoresizingMask::fill());
  // Black at 75% opacity, covering the screen and resizing with it, but transparent until the
  // connecting transition raises it to 1.
  EXPECT_EQ(layer.backgroundColor(), kit::Color::black().withAlpha(0.75));
  EXPECT_EQ(layer.alpha(), 0);
}

TEST_F(QBCallViberAudioVCTest, ThePadHasViberCaptionsOnRoundedSquares) {
  show();
  auto& pad = named<QBViewPad>("viewPad");
  // Each pad outlet is paired with the caption Viber shows under it, so one loop checks every
  // button.
  const std::pair<kit::Outlet<QBViewPadButton>, const char*> captions[] = {
      {pad.mute, "Sound"},     {pad.keypad, "Chat"},       {pad.speaker, "Speaker"},
      {pad.faceTime, "Video"}, {pad.contacts, "Transfer"}, {pad.call, "Add"}};
  for (const auto& [outlet, caption] : captions) {
    auto padButton = outlet.lock();
    ASSERT_TRUE(padButton) << caption;
    EXPECT_EQ(padButton->label.lock()->text(), caption);
    // The pad button's rounding fraction is 0.35 of the disc's height: a 60-point disc gets a
    // radius of 21.
    EXPECT_EQ(padButton->cornerRadiusPercengage(), 0.35) << caption;
    auto disc = padButton->visualEffectView.lock();
    EXPECT_DOUBLE_EQ(disc->layer().cornerRadius(), 0.35 * disc->bounds().height()) << caption;
    EXPECT_EQ(disc->alpha(), 0.7) << caption;
  }
}

// The corner radius is fixed from the heights at load and is not recomputed when the pad lays out
// again.
TEST_F(QBCallViberAudioVCTest, TheCornersKeepTheHeightsTheButtonsHadWhenTheScreenLoaded) {
  show();
  auto padButton = named<QBViewPad>("viewPad").mute.lock();
  auto disc = padButton->visualEffectView.lock();
  const double loaded = disc->layer().cornerRadius();
  // Doubles the disc's size and forces a pad layout pass; a radius tied to layout would double
  // with it, so an unchanged radius shows it was set once.
  disc->setFrame(kit::Rect::make(0, 0, disc->bounds().width() * 2, disc->bounds().height() * 2));
  named("viewPad").setNeedsLayout();
  named("viewPad").layoutIfNeeded();
  EXPECT_EQ(disc->layer().cornerRadius(), loaded);
}

TEST_F(QBCallViberAudioVCTest, RingsWithTheServiceLineOverTheBlurredWallpaper) {
  auto& screen = show();
  advance(1);
  ASSERT_EQ(screen.state(), QBCallState::calling);
  // The status line names the service and the kind of call while ringing.
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Audio Viber...");
  EXPECT_EQ(screen.overlay().alpha(), 1);
  EXPECT_EQ(named("imageViewService").alpha(), 1);
}

TEST_F(QBCallViberAudioVCTest, ConnectingTurnsIntoViberLookWithinATenthOfASecond) {
  auto& screen = connecting();
  ASSERT_EQ(screen.state(), QBCallState::connecting);
  // Viber keeps the capital letter, unlike WhatsApp's lower-case connecting text.
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Connecting...") << "case unchanged";
  EXPECT_EQ(screen.labelStatus.lock()->textColor(), kit::Color::whiteColor());
  // The status text's left constant drops from the icon width plus 6 to 0 at connecting.
  EXPECT_EQ(screen.constraintLabelStatusLeft.lock()->constant(), 0);
  for (const auto& label : {screen.labelCaller.lock(), screen.labelStatus.lock()}) {
    EXPECT_EQ(label->font().weight, kit::FontWeight::light) << label->name();
    EXPECT_EQ(label->shadowOffset(), (kit::Size{0, 0})) << label->name();
  }
  // The quality starts at Poor in red and only changes one second after the answer.
  EXPECT_EQ(qualityValue(screen).text(), "Poor");
  EXPECT_EQ(qualityValue(screen).textColor(), kit::Color::systemRed());
  auto& hangUp = *screen.buttonCancel.lock();
  EXPECT_EQ(shownResource(hangUp.imageView()), "ic_hang");
  // The hang-up button's size constant grows to 68 at connecting.
  EXPECT_EQ(screen.constraintButtonCancelSize.lock()->constant(), 68);

  // After 0.1 s the transition has finished: presentation values read what is on screen, so these
  // checks see the end of each animation.
  advance(0.1);
  EXPECT_EQ(screen.overlay().presentationAlpha(), 0);
  EXPECT_EQ(screen.overlayAlt->presentationAlpha(), 1);
  for (const auto* name : {"viewViber", "labelConectionQuality", "labelConectionQualityValue"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 1) << name;
  }
  // The hang-up button is still at half opacity while connecting and reaches 1 only after the
  // answer.
  EXPECT_EQ(hangUp.presentationAlpha(), 0.5);
  // The enlarged button's radius is 35% of its 68-point side, 23.8.
  EXPECT_DOUBLE_EQ(hangUp.layer().cornerRadius(), 68 * 0.35);
  EXPECT_EQ(hangUp.bounds().size, (kit::Size{68, 68}));
  EXPECT_NEAR(hangUp.convertToWindow(hangUp.bounds().center()).x, 390.0 / 2, 0.01)
      << "the enlarged button is centred under the anchor";
  // Another 0.1 s lets the background change land; without a caller photo it shows the Viber
  // background resource.
  advance(0.1);
  EXPECT_EQ(shownResource(screen.background()), "im_viber_bg") << "no photo";
}

TEST_F(QBCallViberAudioVCTest, ACallerWithAPhotoSeesThePhotoUnderTheDarkLayer) {
  // The photo must be given before the scene loads so connecting can pick it up.
  giveCallerPhoto();
  auto& screen = connecting();
  advance(0.2);
  ASSERT_TRUE(screen.background().image());
  // An empty resource name marks an image loaded from the photo file rather than a bundled
  // resource.
  EXPECT_EQ(screen.background().image()->resourceName(), "") << "the photo file";
  EXPECT_EQ(screen.overlayAlt->presentationAlpha(), 1);
}

TEST_F(QBCallViberAudioVCTest, TheQualityTurnsExcellentOneSecondAfterTheAnswer) {
  // answered is already 0.2 s past the tap, so the waits below count from the answer itself.
  auto& screen = answered();
  ASSERT_EQ(screen.state(), QBCallState::answer);
  advance(0.1);
  EXPECT_EQ(screen.buttonCancel.lock()->presentationAlpha(), 1);
  // 0.1 + 0.85 = 0.95 s after the answer, still Poor; the next 0.1 s reaches 1.05 s, past the
  // one-second step.
  advance(0.85);
  EXPECT_EQ(qualityValue(screen).text(), "Poor");
  advance(0.1);
  EXPECT_EQ(qualityValue(screen).text(), "Excellent");
  EXPECT_EQ(qualityValue(screen).textColor(), kit::Color::systemGreen());
}

TEST_F(QBCallViberAudioVCTest, AHangUpWithinTheSecondDoesNotStopTheQualityStep) {
  auto& screen = answered();
  // Hangs up 0.3 s after the answer, well inside the second before the quality step.
  advance(0.3);
  hangUp();
  ASSERT_EQ(screen.state(), QBCallState::cancelled);
  advance(0.1);
  // 0.1 s after the hang-up the panel is gone, but both quality labels are only dimmed to half.
  EXPECT_EQ(named("viewViber").presentationAlpha(), 0);
  EXPECT_EQ(named("labelConectionQuality").presentationAlpha(), 0.5);
  EXPECT_EQ(named("labelConectionQualityValue").presentationAlpha(), 0.5);
  // 0.3 + 0.1 + 0.7 = 1.1 s after the answer, so the step has come due despite the call being
  // cancelled.
  advance(0.7);
  EXPECT_EQ(qualityValue(screen).text(), "Excellent");
}

TEST_F(QBCallViberAudioVCTest, TheQualityStepHoldsTheScreenWeakly) {
  // Starts by holding whatever screen_ held before, then is pointed at the answered screen once it
  // exists.
  std::weak_ptr<kit::ViewController> closed = screen_;
  answered();
  closed = screen_;
  // Dismissing without animation and dropping the test's strong reference leaves the pending
  // quality step as the only thing that could keep the screen alive.
  start_->dismiss(false);
  screen_.reset();
  advance(1.5);  // the step comes due with the screen gone
  // The screen is gone after the step's due time, so the step held it only weakly.
  EXPECT_TRUE(closed.expired());
}

}  // namespace
