// The Zoom audio call: the bar and toolbar waiting outside their places, the ringing
// status line, the meeting view that replaces the ringing screen within a tenth of a
// second, the leave button that ends the call, and the ringing screen coming back at
// the end.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "call/QBViewPad.h"
#include "call/themes/QBCallZoomAudioVC.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/VisualEffectView.h"
#include "model/QBBehavior.h"
#include "tests/call/themes/ThemedCallFixture.h"

namespace {

class QBCallZoomAudioVCTest : public ThemedCallTest {
 protected:
  // Loads the scene under the Zoom audio theme.
  QBCallZoomAudioVC& show() {
    return showScene<QBCallZoomAudioVC>("QBCallZoomAudioVC", QBTheme::zoomAudio);
  }
  // One second of ringing, then a tap on answer, which leaves the state at connecting.
  QBCallZoomAudioVC& connecting() {
    auto& screen = show();
    advance(1);
    tap(*screen.buttonAnswer.lock());
    return screen;
  }
};

TEST_F(QBCallZoomAudioVCTest, WaitsWithTheBarAboveAndTheToolbarBelowTheirPlaces) {
  auto& screen = show();
  EXPECT_EQ(screen.view().backgroundColor(), kit::Color::black());
  // The bar waits 100 points above its place and the toolbar 100 points below; connecting slides
  // both back to the identity transform.
  EXPECT_EQ(named("viewNavbar").transform(), kit::AffineTransform::translation(0, -100));
  EXPECT_EQ(named("viewPad").transform(), kit::AffineTransform::translation(0, 100));
  EXPECT_EQ(named("imageViewAvatar").alpha(), 0);
  EXPECT_EQ(screen.constraintLabelStatusLeft.lock()->constant(),
            screen.imageViewService.lock()->bounds().width() + 6);
  EXPECT_EQ(screen.labelStatus.lock()->textColor(), kit::Color::lightGray());

  // The leave button is a second cancel button, separate from the ringing screen's hang-up button.
  auto& leave = *screen.buttonCancelAlt.lock();
  EXPECT_EQ(leave.title(kit::ControlState::normal), "Leave");
  // Its radius is 20% of its height, so a 40-point-tall button gets a radius of 8.
  EXPECT_DOUBLE_EQ(leave.layer().cornerRadius(), 0.2 * leave.bounds().height());
  EXPECT_EQ(leave.imageView().contentMode(), kit::ContentMode::aspectFit);

  auto& pad = named<QBViewPad>("viewPad");
  // Each toolbar item has a 10-point glyph inset and a fully transparent disc, so the items are
  // drawn flat.
  for (const auto& outlet : {pad.speaker, pad.faceTime, pad.mute, pad.contacts, pad.call}) {
    auto padButton = outlet.lock();
    ASSERT_TRUE(padButton);
    EXPECT_EQ(padButton->button.lock()->imageEdgeInsets(), kit::EdgeInsets::all(10))
        << padButton->name();
    EXPECT_EQ(padButton->visualEffectView.lock()->alpha(), 0) << "flat, no disc";
  }
}

// Zoom's toolbar names each item under its glyph, and the names stay inside the bar.
TEST_F(QBCallZoomAudioVCTest, EveryToolbarItemHasItsCaptionInsideTheBar) {
  using Slot = kit::Outlet<QBViewPadButton> QBViewPad::*;
  struct Case {
    const char* scene;
    QBTheme style;
    std::vector<std::pair<Slot, const char*>> captions;
  };
  // The video scene shows a camera flip item in the slot where the audio scene shows the speaker
  // item.
  const Case cases[] = {
      {"QBCallZoomAudioVC",
       QBTheme::zoomAudio,
       {{&QBViewPad::mute, "Mute"},
        {&QBViewPad::faceTime, "Video"},
        {&QBViewPad::speaker, "Speaker"},
        {&QBViewPad::contacts, "Participants"},
        {&QBViewPad::call, "More"}}},
      {"QBCallZoomVideoVC",
       QBTheme::zoomVideo,
       {{&QBViewPad::mute, "Mute"},
        {&QBViewPad::faceTime, "Video"},
        {&QBViewPad::switchCamera, "Flip"},
        {&QBViewPad::contacts, "Participants"},
        {&QBViewPad::call, "More"}}},
  };
  for (const Case& c : cases) {
    // Each scene is shown in turn and the pad is looked up again, so the checks read the scene
    // just loaded.
    showScene<QBCallZoomAudioVC>(c.scene, c.style);
    auto& pad = named<QBViewPad>("viewPad");
    for (const auto& [slot, text] : c.captions) {
      // Selects the outlet through the member pointer, so one loop covers whichever items the case
      // names.
      auto padButton = (pad.*slot).lock();
      ASSERT_TRUE(padButton) << c.scene << " " << text;
      auto& caption = *padButton->label.lock();
      EXPECT_FALSE(caption.isHidden()) << c.scene << " " << text;
      EXPECT_EQ(caption.text(), text) << c.scene;
      const auto& glyph = *padButton->button.lock();
      // Converts the glyph's bottom edge into the pad's coordinates so it can be compared with the
      // caption's edges in the same space.
      const double glyphBottom = glyph.convert({0, glyph.bounds().height()}, pad).y;
      const double top = caption.convert({0, 0}, pad).y;
      const double bottom = caption.convert({0, caption.bounds().height()}, pad).y;
      // The caption may overlap the glyph's bottom inset but not the image: with a 50-point glyph
      // and a 10-point inset, its top must be at least 40.
      EXPECT_GE(top, glyphBottom - glyph.imageEdgeInsets().bottom) << text << " under the glyph";
      // The caption's bottom must not pass the pad's own height, keeping the text inside the bar.
      EXPECT_LE(bottom, pad.bounds().height()) << c.scene << " " << text << " in the bar";
    }
  }
}

TEST_F(QBCallZoomAudioVCTest, RingsWithTheServiceLineOverTheBlurredWallpaper) {
  // The photo is given first to show that both Zoom scenes still ring over the call wallpaper.
  giveCallerPhoto();
  struct Case {
    const char* scene;
    QBTheme style;
    const char* status;
  };
  for (const Case& c : {Case{"QBCallZoomAudioVC", QBTheme::zoomAudio, "Audio Zoom..."},
                        Case{"QBCallZoomVideoVC", QBTheme::zoomVideo, "Video Zoom..."}}) {
    auto& screen = showScene<QBCallZoomAudioVC>(c.scene, c.style);
    advance(1);
    ASSERT_EQ(screen.state(), QBCallState::calling) << c.scene;
    EXPECT_EQ(screen.labelStatus.lock()->text(), c.status);
    EXPECT_EQ(screen.overlay().alpha(), 1) << c.scene;
    EXPECT_EQ(shownResource(screen.background()), QBBehavior::callWallpaper().resourceName())
        << c.scene << ": the wallpaper even with a photo";
  }
}

TEST_F(QBCallZoomAudioVCTest, ConnectingSlidesTheMeetingViewInWithinATenthOfASecond) {
  auto& screen = connecting();
  ASSERT_EQ(screen.state(), QBCallState::connecting);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Connecting...");
  EXPECT_EQ(screen.labelStatus.lock()->textColor(), kit::Color::whiteColor());
  EXPECT_EQ(screen.constraintLabelStatusLeft.lock()->constant(), 0);
  EXPECT_EQ(screen.labelCaller.lock()->font().weight, kit::FontWeight::light);
  EXPECT_EQ(screen.constraintButtonCancelSize.lock()->constant(), 68);
  // At 0.05 s the bar is still moving in; by 0.1 s it and the toolbar are back at identity.
  advance(0.05);
  EXPECT_NE(named("viewNavbar").presentationTransform(), kit::AffineTransform::identity())
      << "on its way in";
  advance(0.05);
  EXPECT_EQ(named("viewNavbar").presentationTransform(), kit::AffineTransform::identity());
  EXPECT_EQ(named("viewPad").presentationTransform(), kit::AffineTransform::identity());
  // Once the meeting view is in, every ringing part is fully transparent and the avatar is fully
  // shown.
  for (const auto* name : {"overlay", "background", "buttonCancel", "labelCaller", "labelStatus"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 0) << name;
  }
  EXPECT_EQ(named("imageViewAvatar").presentationAlpha(), 1);
}

TEST_F(QBCallZoomAudioVCTest, TheAvatarIsZoomsWithoutAPhotoAndTheCallersWithOne) {
  auto& screen = connecting();
  // 0.2 s after the tap lets the avatar's image be set before it is checked.
  advance(0.2);
  EXPECT_EQ(shownResource(*screen.imageViewAvatar.lock()), "im_avatar_zoom");

  giveCallerPhoto();
  // A second scene is loaded after the photo is given, so the photo shows in place of Zoom's
  // bundled avatar.
  auto& withPhoto = connecting();
  advance(0.2);
  auto& avatar = *withPhoto.imageViewAvatar.lock();
  ASSERT_TRUE(avatar.image());
  EXPECT_EQ(avatar.image()->resourceName(), "") << "the photo file, not a resource";
}

// The meeting view names the caller under the picture, on the screen and inside it, and
// the name comes and goes with the picture.
TEST_F(QBCallZoomAudioVCTest, TheMeetingViewNamesTheCallerUnderThePicture) {
  for (const auto& [scene, style] : {std::pair{"QBCallZoomAudioVC", QBTheme::zoomAudio},
                                     std::pair{"QBCallZoomVideoVC", QBTheme::zoomVideo}}) {
    auto& screen = showScene<QBCallZoomAudioVC>(scene, style);
    advance(1);
    tap(*screen.buttonAnswer.lock());
    // 0.3 s after the tap the state is answer and the meeting view is in place.
    advance(0.3);
    ASSERT_EQ(screen.state(), QBCallState::answer) << scene;
    auto& name = named<kit::Label>("labelAvatarName");
    auto& avatar = *screen.imageViewAvatar.lock();
    EXPECT_EQ(name.text(), screen.labelCaller.lock()->text()) << scene;
    EXPECT_FALSE(name.text().empty()) << scene;
    // The name label is a child of the avatar, so it fades in and out with the picture.
    EXPECT_EQ(name.superview(), &avatar) << scene << ": fades with the picture";
    // Both rectangles are taken in window coordinates, so the label and the picture are compared
    // in the same space.
    const kit::Rect picture = windowRect(avatar);
    const kit::Rect label = windowRect(name);
    // The name sits below the picture, centred on it within half a point, inside the screen's
    // width and above the toolbar.
    EXPECT_GE(label.minY(), picture.maxY()) << scene << ": under the picture";
    EXPECT_NEAR(label.midX(), picture.midX(), 0.5) << scene;
    EXPECT_GE(label.minX(), 0) << scene;
    EXPECT_LE(label.maxX(), screen.view().bounds().width()) << scene;
    EXPECT_LE(label.maxY(), windowRect(named("viewPad")).minY()) << scene << ": above the toolbar";
  }
}

TEST_F(QBCallZoomAudioVCTest, TheLeaveButtonEndsTheCallAndTheRingingScreenReturns) {
  auto& screen = connecting();
  advance(0.2);
  ASSERT_EQ(screen.state(), QBCallState::answer);
  advance(0.1);
  // The ringing screen's hang-up button stays hidden once answered, so only the leave button can
  // end the call.
  EXPECT_EQ(named("buttonCancel").presentationAlpha(), 0) << "only the leave button ends it";
  advance(2);
  tap(*screen.buttonCancelAlt.lock());
  ASSERT_EQ(screen.state(), QBCallState::cancelled);
  advance(0.1);
  EXPECT_EQ(screen.labelStatus.lock()->text(), "Call Ended");
  // After leaving, the ringing parts return to full opacity and the meeting parts fade out to
  // nothing.
  for (const auto* name : {"overlay", "background", "labelCaller", "labelStatus"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 1) << name;
  }
  for (const auto* name : {"viewNavbar", "viewPad", "imageViewAvatar", "buttonCancel"}) {
    EXPECT_EQ(named(name).presentationAlpha(), 0) << name;
  }
}

}  // namespace
