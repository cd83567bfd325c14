// The in-call pad tapped through the window: toggles and their closures, the buttons
// without actions, captions, and the two looks of the buttons.
#include "call/QBViewPad.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "model/QBPreferenceKeys.h"
#include "storyboard/CallPadLayout.h"
#include "tests/call/CallControlsFixture.h"

namespace {

using kit::Point;

// Each test gets a freshly laid-out pad whose three closures append to recorder members, so a test
// reads what was reported in the order it happened.
class QBViewPadTest : public CallControlsTest {
 protected:
  QBViewPadTest() { build(); }

  // Rebuilding removes the previous pad first, so a loop that rebuilds leaves one pad under root_;
  // the new pad is centred across a 375-point width at y 300, x = (375 - width) / 2. The recorders
  // are not reset here, so loops that rebuild clear them themselves.
  void build() {
    if (pad_) pad_->removeFromSuperview();
    const kit::Size size = CallPadLayout::padSize();
    pad_ = CallPadLayout::makePad(
        kit::Rect::make((375 - size.width) / 2, 300, size.width, size.height));
    root_->addSubview(pad_);
    pad_->onSpeakerSelection = [this](bool on) { speakerCalls_.push_back(on); };
    pad_->onCamera = [this](bool on) { cameraCalls_.push_back(on); };
    pad_->onCameraSwitch = [this] { ++switches_; };
    // Frames must be real before middleOf reads bounds, so layout comes after the pad is added and
    // wired.
    layOut();
  }

  /// The window point at the middle of a pad button's round button.
  static Point middleOf(QBViewPadButton& padButton) {
    // Taking the middle in the button's own coordinates and converting it to the window sends taps
    // through the window's hit testing, as a finger would.
    auto button = padButton.button.lock();
    return button->convertToWindow({button->bounds().width() / 2, button->bounds().height() / 2});
  }
  void tapButton(const kit::Outlet<QBViewPadButton>& outlet) { tap(middleOf(*outlet.lock())); }

  std::shared_ptr<QBViewPad> pad_;
  std::vector<bool> speakerCalls_;
  std::vector<bool> cameraCalls_;
  int switches_ = 0;
};

TEST_F(QBViewPadTest, SpeakerTwiceReportsOnThenOffAndEndsAsItStarted) {
  auto speaker = pad_->speaker.lock();
  auto button = speaker->button.lock();
  // The hit test proves a tap at the middle lands on the inner round button, not on the pad button
  // or its caption.
  EXPECT_EQ(window_->hitTest(middleOf(*speaker)), button.get());
  tapButton(pad_->speaker);
  EXPECT_TRUE(speaker->isSelected());
  // Selected look: white background with black tint; the unselected look below is a clear
  // background with white tint.
  EXPECT_EQ(button->backgroundColor(), kit::Color::whiteColor());
  EXPECT_EQ(button->tintColor(), kit::Color::black());
  tapButton(pad_->speaker);
  // The closure gets the new state on each tap, so two taps report true then false.
  EXPECT_EQ(speakerCalls_, (std::vector<bool>{true, false}));
  EXPECT_FALSE(speaker->isSelected());
  EXPECT_EQ(button->backgroundColor(), kit::Color::clear());
  EXPECT_EQ(button->tintColor(), kit::Color::whiteColor());
}

TEST_F(QBViewPadTest, EachButtonDoesItsOwnThing) {
  // outlet is a member pointer so one loop can reach each pad button; toggles is whether one tap
  // leaves it selected, and the rest are the closure records expected after that tap.
  struct Case {
    const char* name;
    kit::Outlet<QBViewPadButton> QBViewPad::*outlet;
    bool toggles;
    std::vector<bool> speaker, camera;
    int switches;
  };
  const Case cases[] = {
      {"mute", &QBViewPad::mute, true, {}, {}, 0},
      {"speaker", &QBViewPad::speaker, true, {true}, {}, 0},
      {"faceTime", &QBViewPad::faceTime, true, {}, {true}, 0},
      {"keypad", &QBViewPad::keypad, false, {}, {}, 0},
      {"call", &QBViewPad::call, false, {}, {}, 0},
      {"contacts", &QBViewPad::contacts, false, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilding per case keeps one case's selection from carrying into the next; the vectors are
    // cleared because build does not clear them.
    build();
    speakerCalls_.clear();
    cameraCalls_.clear();
    auto padButton = ((*pad_).*c.outlet).lock();
    auto button = padButton->button.lock();
    // Pressed: every button flashes its grey background.
    down(middleOf(*padButton));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(kit::sameImage(button->currentBackgroundImage(),
                               button->backgroundImage(kit::ControlState::highlighted)));
    // The highlighted background is compared by its top-left pixel with a one-pixel light grey
    // image.
    EXPECT_EQ(button->currentBackgroundImage()->pixel(0, 0),
              kit::onePixelImage(kit::Color::lightGray()).pixel(0, 0));
    up(middleOf(*padButton));
    // The grey image only shows while pressed: once released there is no current background image.
    EXPECT_FALSE(button->currentBackgroundImage().has_value());
    // Only mute, speaker and faceTime end up selected; speaker and faceTime report true through
    // their closures, while mute, keypad, call and contacts record nothing here.
    EXPECT_EQ(padButton->isSelected(), c.toggles);
    EXPECT_EQ(speakerCalls_, c.speaker);
    EXPECT_EQ(cameraCalls_, c.camera);
    EXPECT_EQ(switches_, c.switches);
  }
}

TEST_F(QBViewPadTest, CameraSwitchReportsEveryTapAndKeepsItsLook) {
  // The camera-switch button is made apart from the pad and assigned afterwards, so awakeFromNib
  // is called again to wire it.
  auto padButton = CallPadLayout::makePadButton("switchCamera", "ic_pad_facetime");
  padButton->setFrame(kit::Rect::make(20, 100, 75, 117));
  root_->addSubview(padButton);
  pad_->switchCamera = padButton;
  pad_->awakeFromNib();  // a pad given a button after it was built wires it again
  tap(middleOf(*padButton));
  tap(middleOf(*padButton));
  // Two taps give two reports and the button is not selected afterwards, so this button does not
  // toggle.
  EXPECT_EQ(switches_, 2);
  EXPECT_FALSE(padButton->isSelected());
  EXPECT_EQ(padButton->label.lock()->text(), "contacts");
}

// setSelected changes only the look: the white background appears but onCamera is not called; the
// next tap then goes from selected to unselected and reports false.
TEST_F(QBViewPadTest, SettingSelectedDirectlyChangesOnlyTheLook) {
  auto faceTime = pad_->faceTime.lock();
  faceTime->setSelected(true);
  EXPECT_EQ(faceTime->button.lock()->backgroundColor(), kit::Color::whiteColor());
  EXPECT_TRUE(cameraCalls_.empty());
  tapButton(pad_->faceTime);  // the next tap toggles from the state it shows
  EXPECT_EQ(cameraCalls_, (std::vector<bool>{false}));
}

// With every closure null, taps still toggle the selection without calling anything.
TEST_F(QBViewPadTest, TapsWithoutClosuresOnlyToggle) {
  pad_->onSpeakerSelection = nullptr;
  pad_->onCamera = nullptr;
  pad_->onCameraSwitch = nullptr;
  tapButton(pad_->speaker);
  tapButton(pad_->faceTime);
  EXPECT_TRUE(pad_->speaker.lock()->isSelected());
  EXPECT_TRUE(pad_->faceTime.lock()->isSelected());
}

TEST_F(QBViewPadTest, MissingButtonsAreSkipped) {
  // A bare pad has no buttons and no closures; each action is called directly and the test passes
  // if none of them fails.
  auto pad = kit::make<QBViewPad>(kit::Rect::make(0, 0, 100, 100));
  root_->addSubview(pad);
  pad->awakeFromNib();
  pad->onMute();
  pad->onSpeaker();
  pad->onCameraOn();
  pad->onSwitch();  // no closures, no buttons: nothing happens
  SUCCEED();
}

TEST_F(QBViewPadTest, CaptionsAreLowerCaseExceptFaceTime) {
  struct Case {
    kit::Outlet<QBViewPadButton> QBViewPad::*outlet;
    const char* key;
  };
  const Case cases[] = {
      {&QBViewPad::mute, "t_p_mute"},         {&QBViewPad::keypad, "t_p_keypad"},
      {&QBViewPad::speaker, "t_p_speaker"},   {&QBViewPad::call, "t_p_add_call"},
      {&QBViewPad::contacts, "t_p_contacts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each caption is non-empty, differs from the localized text for its key, and has no ASCII
    // capital A to Z; FaceTime is the one caption kept as written.
    const std::string text = ((*pad_).*c.outlet).lock()->label.lock()->text();
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, kit::L(c.key));  // the English texts start with a capital
    for (char ch : text) EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << text;
  }
  EXPECT_EQ(pad_->faceTime.lock()->label.lock()->text(), "FaceTime");
  auto caption = pad_->mute.lock()->label.lock();
  // The mute caption allows two lines and shrinks its font to fit the width.
  EXPECT_EQ(caption->numberOfLines(), 2);
  EXPECT_TRUE(caption->adjustsFontSizeToFitWidth());
}

TEST_F(QBViewPadTest, EveryButtonCarriesItsOutletName) {
  for (const char* name : {"mute", "keypad", "speaker", "call", "faceTime", "contacts"}) {
    // findByName finds each pad button by its outlet name; the cast gives null for a view of
    // another type, and ASSERT stops the test there.
    auto* padButton = dynamic_cast<QBViewPadButton*>(pad_->findByName(name));
    ASSERT_NE(padButton, nullptr) << name;
    EXPECT_EQ(padButton->button.lock()->name(), "button");
    EXPECT_EQ(padButton->visualEffectView.lock()->name(), "visualEffectView");
    EXPECT_EQ(padButton->label.lock()->name(), "label");
  }
}

TEST_F(QBViewPadTest, ButtonShapeFollowsThePlainLookAndTheStyle) {
  struct Case {
    const char* name;
    bool plain;
    int storedStyle;
    double cornerFraction;
    std::optional<kit::BlurEffectStyle> disc;
  };
  // The normal look and the plain messenger style round the corners at 0.5 with a light disc;
  // plain with the default style, or with stored style 42, which acts like the default, uses 0.22
  // with a dark disc.
  const Case cases[] = {
      {"normal look", false, QBTheme::default_, 0.5, kit::BlurEffectStyle::light},
      {"plain, default style", true, QBTheme::default_, 0.22, kit::BlurEffectStyle::dark},
      {"plain, stored style out of range", true, 42, 0.22, kit::BlurEffectStyle::dark},
      {"plain, messenger style", true, QBTheme::messengerAudio, 0.5, kit::BlurEffectStyle::light},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The look and the stored style are set before build because the shape is applied while the
    // pad is built.
    usePlainLook(c.plain);
    kit::Preferences::standard().setInteger(QBKeys::themeCurrent, c.storedStyle);
    build();
    for (const auto* outlet : {&pad_->mute, &pad_->keypad, &pad_->contacts}) {
      auto padButton = outlet->lock();
      auto button = padButton->button.lock();
      auto disc = padButton->visualEffectView.lock();
      // cornerRadiusPercengage reads 0.5 in every case while the radius applied differs, so the
      // style decides the radius at build. The radius is the fraction times 75: 0.5 gives 37.5 and
      // 0.22 gives 16.5.
      EXPECT_DOUBLE_EQ(padButton->cornerRadiusPercengage(), 0.5);
      EXPECT_DOUBLE_EQ(button->layer().cornerRadius(), c.cornerFraction * 75);
      EXPECT_DOUBLE_EQ(disc->layer().cornerRadius(), c.cornerFraction * 75);
      EXPECT_EQ(disc->effect(), c.disc);
      EXPECT_DOUBLE_EQ(disc->alpha(), 0.5);
      EXPECT_TRUE(button->clipsToBounds());
      EXPECT_TRUE(disc->clipsToBounds());
      EXPECT_EQ(button->imageEdgeInsets(), kit::EdgeInsets::all(24));
    }
  }
}

TEST_F(QBViewPadTest, CornerFractionAppliesToButtonAndDisc) {
  auto padButton = pad_->keypad.lock();
  // Setting the fraction later reshapes both layers at once: 0.1 × 75 = 7.5.
  padButton->setCornerRadiusPercengage(0.1);
  EXPECT_DOUBLE_EQ(padButton->button.lock()->layer().cornerRadius(), 7.5);
  EXPECT_DOUBLE_EQ(padButton->visualEffectView.lock()->layer().cornerRadius(), 7.5);
}

// A picture for review by eye: the pad over a call screen's blurred wallpaper, with the
// speaker switched on.
TEST_F(QBViewPadTest, RendersThePad) {
  // A wallpaper at index 0 and a dark blur at index 1 sit under the pad; the pad is drawn with the
  // speaker on, then rebuilt in the plain look and drawn again.
  auto wallpaper = kit::make<kit::ImageView>(kit::Image::resource("im_wallpaper_call"));
  wallpaper->setFrame(root_->bounds());
  wallpaper->setContentMode(kit::ContentMode::aspectFill);
  root_->insertSubview(wallpaper, 0);
  auto blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
  blur->setFrame(root_->bounds());
  root_->insertSubview(blur, 1);
  tapButton(pad_->speaker);
  writePicture(*pad_, "pad");
  usePlainLook(true);
  build();
  writePicture(*pad_, "pad-plain");
}

}  // namespace
