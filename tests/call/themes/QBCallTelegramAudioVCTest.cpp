// The Telegram audio call: the ringing status line, the cross-fade to Telegram's
// background with the signal icon and the grown hang-up button under the anchor, and the
// emoji key line that builds up after the answer, also on a screen already hung up.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "call/QBViewPad.h"
#include "call/themes/QBCallTelegramAudioVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/VisualEffectView.h"
#include "model/QBBehavior.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

/// The scalars of a UTF-8 text made of four-byte sequences (what the emoji line holds).
std::vector<char32_t> scalars(const std::string& text) {
  // Each 4-byte group is decoded as UTF-8: 3 bits from the lead byte and 6 from each continuation
  // byte. For example, F0 9F 8C 80 gives (0x1F << 12) | (0x0C << 6) = 0x1F300.
  std::vector<char32_t> out;
  // The condition i + 3 < size stops at the last whole group, so 1 to 3 trailing bytes are skipped
  // and only the size check after the loop catches them. An empty text gives an empty vector and
  // passes that check.
  for (std::size_t i = 0; i + 3 < text.size(); i += 4) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    // The mask 0xF8 equals 0xF0 only for a four-byte lead byte. This is an EXPECT, so a failure is
    // recorded but the group is still decoded.
    EXPECT_EQ(byte(0) & 0xF8, 0xF0) << "a four-byte sequence";
    out.push_back(static_cast<char32_t>(((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) |
                                        ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F)));
  }
  EXPECT_EQ(text.size(), out.size() * 4) << "nothing but whole emoji";
  return out;
}

class QBCallTelegramAudioVCTest : public ThemedCallTest {
 protected:
  QBCallTelegramAudioVC& show() {
    return showScene<QBCallTelegramAudioVC>("QBCallTelegramAudioVC", QBTheme::telegramAudio);
  }
  // answered() lets 1 s of ringing pass and then answers, so every emoji timing below counts from
  // the answer.
  QBCallTelegramAudioVC& answered() {
    auto& screen = show();
    advance(1);
    answer();
    return screen;
  }
  // The label is looked up by name on each call, so it always reads the scene shown last.
  std::string emojis() { return named<kit::Label>("labelEmojis").text(); }
};

// The wallpaper is used even though a photo was given. The status line's left constraint is the
// service icon's width plus 6, leaving a 6-point gap. The emoji label is hidden and empty before
// any answer.
TEST_F(QBCallTelegramAudioVCTest, RingsOverTheBlurredWallpaperWithTheServiceLine) {
  giveCallerPhoto();
  auto& screen = show();
  EXPECT_EQ(shownResource(screen.background()), QBBehavior::callWallpaper().resourceName())
      << "the wallpaper even with a photo";
  EXPECT_EQ(screen.constraintLabelStatusLeft.lock()->constant(),
            screen.imageViewService.lock()->bounds().width() + 6);
  EXPECT_EQ(named("labelEmojis").alpha(), 0);
  EXPECT_EQ(emojis(), "");
  EXPECT_EQ(screen.labelStatus.lock()->textColor(), kit::Color::lightGray());
  advance(1);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Audio Telegram...");
  EXPECT_EQ(screen.overlay().alpha(), 1);
}

// At the tap, the background becomes im_tg_bg, the status turns white with its case kept, and the
// status offset becomes 32 beside the template signal icon. By 0.1 s the icon is at alpha 0.3 and
// scaled to 0.8, and the overlay is faded out. By then the hang-up button is 74 points with radius
// 37, a circle at half alpha. The state is answer by 0.2 s, and the button is opaque by 0.3 s.
TEST_F(QBCallTelegramAudioVCTest, ConnectingCrossFadesAndGrowsTheHangUpButtonUnderTheAnchor) {
  auto& screen = show();
  advance(1);
  tap(*screen.buttonAnswer.lock());
  ASSERT_EQ(screen.state(), QBCallState::connecting);
  EXPECT_EQ(shownResource(screen.background()), "im_tg_bg");
  auto& status = *screen.labelStatus.lock();
  EXPECT_EQ(status.text(), "Connecting...") << "the case stays";
  EXPECT_EQ(status.textColor(), kit::Color::whiteColor());
  for (const auto& label : {screen.labelCaller.lock(), screen.labelStatus.lock()}) {
    EXPECT_EQ(label->font().weight, kit::FontWeight::regular) << label->name();
    EXPECT_EQ(label->shadowOffset(), (kit::Size{1, 1})) << label->name();
  }
  EXPECT_EQ(screen.constraintLabelStatusLeft.lock()->constant(), 32);
  auto& icon = *screen.imageViewService.lock();
  EXPECT_EQ(shownResource(icon), "ic_signal");
  EXPECT_EQ(icon.renderingMode(), kit::ImageRenderingMode::alwaysTemplate);
  auto& hangUp = *screen.buttonCancel.lock();
  EXPECT_EQ(shownResource(hangUp.imageView()), "ic_hang");

  advance(0.1);
  EXPECT_EQ(icon.presentationAlpha(), 0.3);
  EXPECT_EQ(icon.presentationTransform(), kit::AffineTransform::scale(0.8, 0.8));
  EXPECT_EQ(screen.overlay().presentationAlpha(), 0);
  EXPECT_EQ(hangUp.presentationAlpha(), 0.5);
  EXPECT_EQ(hangUp.bounds().size, (kit::Size{74, 74}));
  EXPECT_EQ(hangUp.layer().cornerRadius(), 37);
  // The bounds centre is converted to window coordinates, and 390 / 2 = 195 is the middle of the
  // 390-wide scene.
  EXPECT_EQ(hangUp.convertToWindow(hangUp.bounds().center()).x, 390.0 / 2)
      << "centred under the anchor";
  advance(0.1);
  ASSERT_EQ(screen.state(), QBCallState::answer);
  advance(0.1);
  EXPECT_EQ(hangUp.presentationAlpha(), 1);
}

TEST_F(QBCallTelegramAudioVCTest, TheEmojiLineBuildsUpFromOneSecondAfterTheAnswer) {
  auto& screen = answered();
  advance(0.95);
  EXPECT_EQ(emojis(), "");
  EXPECT_EQ(screen.imageViewService.lock()->alpha(), 0.3);
  // Counted from the answer, the checks fall at 1.05, 1.25, 1.45, 1.65 and 3.65 s and find 1, 2,
  // 3, 4 and 4 emoji. So one emoji is added every 0.2 s from about 1 s, and the count stops at
  // four.
  const struct {
    double after;
    std::size_t count;
  } steps[] = {{0.1, 1}, {0.2, 2}, {0.2, 3}, {0.2, 4}, {2, 4}};  // at 1.05 s, 1.25 s, ...
  for (const auto& step : steps) {
    advance(step.after);
    EXPECT_EQ(scalars(emojis()).size(), step.count);
  }
  // Both are at full alpha once the line is complete; the icon was still at 0.3 at 0.95 s.
  EXPECT_EQ(named("labelEmojis").alpha(), 1);
  EXPECT_EQ(screen.imageViewService.lock()->alpha(), 1);
  for (const char32_t emoji : scalars(emojis())) {
    EXPECT_GE(emoji, 0x1F300u);
    EXPECT_LE(emoji, 0x1F3F0u);
  }
}

// Each of six answered calls is read 1.6 s after the answer, which gives three or four emoji each
// and at most 24 scalars. More than one distinct line and more than 8 distinct scalars show the
// lines are not fixed. No scalar may be a plain symbol.
TEST_F(QBCallTelegramAudioVCTest, EachCallDrawsANewSequenceFromTheWholeRange) {
  std::set<std::string> lines;
  std::set<char32_t> seen;
  for (int call = 0; call < 6; ++call) {
    answered();
    advance(1.6);
    lines.insert(emojis());
    for (const char32_t emoji : scalars(emojis())) seen.insert(emoji);
  }
  EXPECT_GT(lines.size(), 1u) << "random lines, not a fixed one";
  EXPECT_GT(seen.size(), 8u);
  for (const char32_t emoji : seen) {
    EXPECT_GE(emoji, 0x1F300u);
    EXPECT_LE(emoji, 0x1F3F0u);
    EXPECT_FALSE(QBCallTelegramAudioVC::isPlainSymbol(emoji)) << "a symbol with no colour emoji";
  }
}

// The hang-up comes 0.5 s after the answer, before any emoji. By 1.1 s after the answer the first
// emoji is shown, and by 1.7 s all four are, so cancelling does not stop the scheduled steps.
TEST_F(QBCallTelegramAudioVCTest, AHangUpInTheFirstSecondLeavesTheEmojiStepsRunning) {
  auto& screen = answered();
  advance(0.5);
  tap(*screen.buttonCancel.lock());
  ASSERT_EQ(screen.state(), QBCallState::cancelled);
  advance(0.1);
  EXPECT_EQ(screen.imageViewService.lock()->presentationAlpha(), 0.3);
  EXPECT_EQ(named("labelEmojis").presentationAlpha(), 0.5);
  advance(0.5);
  EXPECT_EQ(scalars(emojis()).size(), 1u) << "the ended screen still shows the first emoji";
  advance(0.6);
  EXPECT_EQ(scalars(emojis()).size(), 4u);
}

// Releasing the screen 0.5 s after the answer places every emoji step after the release. The test
// has no expectation, so only a crash fails it.
TEST_F(QBCallTelegramAudioVCTest, StepsOfAClosedScreenDoNothing) {
  answered();
  advance(0.5);
  start_->dismiss(false);
  screen_.reset();
  advance(2);  // a step that held the screen strongly would run on a freed screen here
}

// Each pad button's effect view is visible and round, with radius equal to half its width, and its
// image is inset by 16.
TEST_F(QBCallTelegramAudioVCTest, ThePadsButtonsAreFrostedCircles) {
  show();
  auto& pad = named<QBViewPad>("viewPad");
  for (const auto& outlet : {pad.speaker, pad.faceTime, pad.mute}) {
    auto padButton = outlet.lock();
    ASSERT_TRUE(padButton);
    auto disc = padButton->visualEffectView.lock();
    EXPECT_EQ(disc->alpha(), 1);
    EXPECT_EQ(disc->layer().cornerRadius(), disc->bounds().width() / 2) << padButton->name();
    EXPECT_EQ(padButton->button.lock()->imageEdgeInsets(), kit::EdgeInsets::all(16));
  }
}

// Telegram's row: 56-point circles 36 points apart, centred, each named just under it,
// clear of the hang-up button under the row, whose own caption shows once it has grown.
TEST_F(QBCallTelegramAudioVCTest, TheRowIsCentredAndEveryButtonIsNamedUnderIt) {
  struct Case {
    const char* scene;
    QBTheme style;
    std::vector<std::string> captions;  // left to right
  };
  const Case cases[] = {
      {"QBCallTelegramAudioVC", QBTheme::telegramAudio, {"speaker", "camera", "mute"}},
      {"QBCallTelegramVideoVC", QBTheme::telegramVideo, {"speaker", "camera", "flip", "mute"}},
  };
  // Both scenes are driven through the audio class. The hang-up caption stays hidden while ringing
  // and must show 0.5 s after the answer.
  for (const Case& c : cases) {
    auto& screen = showScene<QBCallTelegramAudioVC>(c.scene, c.style);
    advance(1);
    auto& hangUpCaption = named<kit::Label>("labelHangUp");
    EXPECT_TRUE(hangUpCaption.isHidden()) << c.scene << ": not under the decline button";
    answer();
    advance(0.5);
    auto& pad = named<QBViewPad>("viewPad");
    std::vector<const QBViewPadButton*> row;
    // Only QBViewPadButton subviews count. Sorting by minX puts them left to right, to match the
    // caption lists.
    for (const auto& subview : pad.subviews()) {
      if (const auto* padButton = dynamic_cast<const QBViewPadButton*>(subview.get())) {
        row.push_back(padButton);
      }
    }
    std::sort(row.begin(), row.end(),
              [](const auto* a, const auto* b) { return a->frame().minX() < b->frame().minX(); });
    ASSERT_EQ(row.size(), c.captions.size()) << c.scene;
    const auto& hangUp = *screen.buttonCancel.lock();
    const double hangUpTop = windowRect(hangUp).minY();
    for (std::size_t i = 0; i < row.size(); ++i) {
      const auto& caption = *row[i]->label.lock();
      EXPECT_FALSE(caption.isHidden()) << c.scene << " " << i;
      EXPECT_EQ(caption.text(), c.captions[i]) << c.scene;
      EXPECT_EQ(caption.font().size, 13) << c.scene;
      EXPECT_EQ(row[i]->bounds().width(), 56) << c.scene;
      const kit::Rect button = windowRect(*row[i]);
      // The cell holds the circle and its caption; the caption goes under the circle.
      const kit::Rect circle = windowRect(*row[i]->button.lock());
      const kit::Rect text = windowRect(caption);
      EXPECT_NEAR(text.midX(), button.midX(), 0.5) << c.scene << " " << c.captions[i];
      EXPECT_GE(text.minY(), circle.maxY()) << c.scene << " " << c.captions[i];
      EXPECT_LE(text.maxY(), hangUpTop) << c.scene << " " << c.captions[i] << ": above the hang-up";
      if (i > 0) {
        // The gap is this button's minX minus the previous button's maxX.
        EXPECT_NEAR(button.minX() - windowRect(*row[i - 1]).maxX(), 36, 0.01) << c.scene;
      }
    }
    // If first minX + last maxX = 390, the margins are equal. Three buttons span 3*56 + 2*36 =
    // 240, giving 75 + 315. Four span 332, giving 29 + 361.
    EXPECT_NEAR(windowRect(*row.front()).minX() + windowRect(*row.back()).maxX(), 390, 0.01)
        << c.scene << ": centred";
    EXPECT_FALSE(hangUpCaption.isHidden()) << c.scene;
    EXPECT_EQ(hangUpCaption.text(), "end") << c.scene;
    const kit::Rect endText = windowRect(hangUpCaption);
    EXPECT_NEAR(endText.midX(), 390.0 / 2, 0.5) << c.scene;
    EXPECT_GE(endText.minY(), windowRect(hangUp).maxY()) << c.scene << ": under the hang-up";
  }
}

}  // namespace
