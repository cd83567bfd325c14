// The themed calls as a user makes them, through the real program and a
// committed script per style: the style selected, scheduled from the home screen, ringing
// on the style's own screen, answered with the answer button, three seconds of call, hung
// up with the screen's end button, ending in the call-end behaviour the preferences leave
// (the call-ended wallpaper; Telegram's ended screen ends through its close button, before
// the behaviour's usual moment). The tree dumps show the outlets in the states of each
// screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2e::findView;

// False both for a missing view and for a view whose dump has no visible key.
bool visible(const nlohmann::json* view) {
  return view && view->value("visible", false);
}

// Empty text when the view is missing, so a missing label fails a text comparison instead of
// crashing.
std::string text(const nlohmann::json& tree, const std::string& name) {
  const auto* view = findView(tree, name);
  return view ? view->value("text", "") : "";
}

// Top edge of the first view with that name; -1 when there is no such view.
double y(const nlohmann::json& tree, const std::string& name) {
  const auto* view = findView(tree, name);
  return view ? (*view)["frame"]["y"].get<double>() : -1;
}

// One row per call screen: the script to run, the raw style written to the preferences before the
// run, the controller class the screen must show, and its status text while ringing.
struct Style {
  const char* script;
  int rawStyle;
  const char* controller;
  const char* ringingStatus;
  /// The checks of this screen's own look, on the trees the script wrote.
  std::function<void(const std::function<nlohmann::json(const std::string&)>& tree)> ownLook;
};

/// The call-end behaviour the preferences leave as it is: the hang-up wallpaper.
void checkEndsOnTheWallpaper(const std::function<nlohmann::json(const std::string&)>& tree) {
  // ASSERT returns from this helper only, so the test goes on; it keeps a missing background from
  // being dereferenced.
  const auto after = tree("out/after-end.json");
  const auto* background = findView(after, "background");
  ASSERT_TRUE(background);
  EXPECT_EQ(background->value("image", ""), "im_wallpapaer_hang_x");
  EXPECT_FALSE(visible(findView(after, "labelCaller")));
}

void checkFaceTime(const std::function<nlohmann::json(const std::string&)>& tree) {
  EXPECT_LT(y(tree("out/ringing.json"), "viewTopBar"), 0) << "the bar waits above the screen";
  EXPECT_FALSE(visible(findView(tree("out/ringing.json"), "viewCamera")));
  // While connecting, the camera spans the whole 390-point width; once answered it shrinks to a
  // 100 by 160 tile at (280, 640), ending at x = 380, 10 points from the right edge.
  const auto connecting = tree("out/connecting.json");
  const auto* camera = findView(connecting, "viewCamera");
  ASSERT_TRUE(camera);
  EXPECT_EQ((*camera)["frame"]["width"], 390) << "the camera fills the screen";
  const auto answered = tree("out/answered.json");
  EXPECT_EQ(y(answered, "viewTopBar"), 55) << "the bar slid in under the status bar";
  camera = findView(answered, "viewCamera");
  ASSERT_TRUE(camera);
  EXPECT_EQ((*camera)["frame"]["x"], 280);
  EXPECT_EQ((*camera)["frame"]["y"], 640);
  EXPECT_EQ((*camera)["frame"]["width"], 100);
  EXPECT_EQ((*camera)["frame"]["height"], 160);
  EXPECT_EQ(text(answered, "labelVideoFaceTime"), "Video FaceTime");
  EXPECT_TRUE(visible(findView(answered, "viewVideo")));
  const auto ended = tree("out/ended.json");
  // After hang-up the bar is back above the screen and the camera hidden, as while ringing.
  EXPECT_LT(y(ended, "viewTopBar"), 0) << "the bar left";
  EXPECT_FALSE(visible(findView(ended, "viewCamera")));
}

// video decides which pair the answered screen shows: avatar and caller label for audio, camera
// and video views for video.
void checkWhatsApp(const std::function<nlohmann::json(const std::string&)>& tree, bool video) {
  const auto ringing = tree("out/ringing.json");
  EXPECT_FALSE(visible(findView(ringing, "viewEncryption")));
  EXPECT_TRUE(visible(findView(ringing, "imageViewService")));
  const auto connecting = tree("out/connecting.json");
  EXPECT_EQ(text(connecting, "labelStatus"), "connecting...");
  EXPECT_TRUE(visible(findView(connecting, "viewEncryption")));
  EXPECT_EQ(findView(connecting, "background")->value("image", ""), "im_bg_whatsapp");
  const auto answered = tree("out/answered.json");
  EXPECT_TRUE(visible(findView(answered, "viewPadPane")));
  EXPECT_TRUE(visible(findView(answered, "imageViewAddUser")));
  EXPECT_EQ(visible(findView(answered, "imageViewAvatar")), !video);
  EXPECT_EQ(visible(findView(answered, "labelCaller")), !video);
  EXPECT_EQ(visible(findView(answered, "viewCamera")), video);
  EXPECT_EQ(visible(findView(answered, "viewVideo")), video);
  const auto* hangUp = e2e::findVisibleView(answered, "buttonCancel");
  ASSERT_TRUE(hangUp);
  EXPECT_EQ((*hangUp)["frame"]["width"], 56);
  // The 56-point button centred on the 390-point screen: 195 - 56 / 2 = 167.
  EXPECT_EQ((*hangUp)["frame"]["x"], 195 - 28) << "the round hang-up button in the centre";
  const auto ended = tree("out/ended.json");
  // value falls back to 0.0 when the dump has no alpha, so only an explicit 0.5 passes.
  EXPECT_EQ(findView(ended, "viewEncryption")->value("alpha", 0.0), 0.5);
}

// Viber and Zoom

void checkViber(const std::function<nlohmann::json(const std::string&)>& tree, bool video) {
  // The Viber panel is hidden while ringing, shown once answered and hidden again after the call.
  EXPECT_FALSE(visible(findView(tree("out/ringing.json"), "viewViber")));
  const auto connecting = tree("out/connecting.json");
  EXPECT_EQ(text(connecting, "labelStatus"), "Connecting...");
  // Connection quality goes from Poor while connecting to Excellent once answered.
  EXPECT_EQ(text(connecting, "labelConectionQualityValue"), "Poor");
  EXPECT_EQ(findView(connecting, "background")->value("image", ""), "im_viber_bg");
  const auto answered = tree("out/answered.json");
  EXPECT_TRUE(visible(findView(answered, "viewViber")));
  EXPECT_EQ(text(answered, "labelConectionQualityValue"), "Excellent");
  EXPECT_EQ(visible(findView(answered, "viewVideo")), video);
  EXPECT_EQ(visible(findView(answered, "viewNavBar")), video);
  const auto* hangUp = e2e::findVisibleView(answered, "buttonCancel");
  ASSERT_TRUE(hangUp);
  // The visible hang-up button is 56 points wide on the video screen and 68 on the audio one.
  EXPECT_EQ((*hangUp)["frame"]["width"], video ? 56 : 68);
  EXPECT_FALSE(visible(findView(tree("out/ended.json"), "viewViber")));
}

void checkZoom(const std::function<nlohmann::json(const std::string&)>& tree, bool video) {
  // The bar starts above the screen and sits at y = 47 once answered; after the call it is hidden
  // and the caller label, hidden during the call, shows again.
  EXPECT_LT(y(tree("out/ringing.json"), "viewNavbar"), 0) << "the bar waits above";
  const auto answered = tree("out/answered.json");
  EXPECT_EQ(y(answered, "viewNavbar"), 47) << "slid in under the status bar";
  EXPECT_TRUE(visible(findView(answered, "buttonCancelAlt")));
  EXPECT_FALSE(visible(findView(answered, "labelCaller")));
  EXPECT_EQ(visible(findView(answered, "imageViewAvatar")), !video);
  EXPECT_EQ(visible(findView(answered, "viewVideo")), video);
  EXPECT_EQ(visible(findView(answered, "viewCamera")), video);
  const auto ended = tree("out/ended.json");
  EXPECT_FALSE(visible(findView(ended, "viewNavbar")));
  EXPECT_TRUE(visible(findView(ended, "labelCaller")));
}
// Messenger and Telegram
double alpha(const nlohmann::json& tree, const std::string& name) {
  // -1 for a missing view and for a view without alpha, so neither equals the 0.5 the ended checks
  // expect.
  const auto* view = findView(tree, name);
  return view ? view->value("alpha", -1.0) : -1;
}

void checkMessenger(const std::function<nlohmann::json(const std::string&)>& tree, bool video) {
  // Before ringing, the background already carries the avatar image.
  const auto waiting = tree("out/waiting.json");
  EXPECT_EQ(findView(waiting, "background")->value("image", ""), "im_facebook_avatar");
  const auto ringing = tree("out/ringing.json");
  // Each name is streamed into its failing check, so the message says which view was hidden.
  for (const auto* name : {"imageViewAvatar", "imageViewDots", "imageViewArrow", "labelCallerAlt",
                           "viewPad", "buttonCancelAlt"}) {
    EXPECT_TRUE(visible(findView(ringing, name))) << name;
  }
  EXPECT_EQ(text(ringing, "labelCallerAlt"), "Alex");
  EXPECT_EQ(text(tree("out/connecting.json"), "labelStatus"), "connecting...");
  const auto answered = tree("out/answered.json");
  const auto& card = (*findView(answered, "background"))["frame"];
  // x = 15 with width 390 - 30 = 360 leaves a 15-point margin on each side; the height must stay
  // under 844 - 200 = 644 points.
  EXPECT_EQ(card["x"], 15) << "the picture shrank into the card";
  EXPECT_EQ(card["width"], 390 - 30);
  EXPECT_LT(card["height"].get<double>(), 844 - 200);
  EXPECT_EQ(visible(findView(answered, "imageViewAvatar")), !video);
  EXPECT_EQ(visible(findView(answered, "overlay")), !video);
  const auto ended = tree("out/ended.json");
  // Once ended, the hang-up button and the dots fade to half opacity.
  EXPECT_EQ(alpha(ended, "buttonCancelAlt"), 0.5);
  EXPECT_EQ(alpha(ended, "imageViewDots"), 0.5);
}

void checkTelegram(const std::function<nlohmann::json(const std::string&)>& tree, bool video) {
  const auto ringing = tree("out/ringing.json");
  EXPECT_TRUE(visible(findView(ringing, "imageViewService")));
  EXPECT_FALSE(visible(findView(ringing, "labelEmojis")));
  // The camera is visible while ringing exactly when the screen is the video one.
  EXPECT_EQ(visible(findView(ringing, "viewCamera")), video) << "full-screen while ringing";
  const auto connecting = tree("out/connecting.json");
  EXPECT_EQ(text(connecting, "labelStatus"), "Connecting...");
  EXPECT_EQ(findView(connecting, "background")->value("image", ""), "im_tg_bg");
  EXPECT_EQ(findView(connecting, "imageViewService")->value("image", ""), "ic_signal");
  const auto answered = tree("out/answered.json");
  // std::string::size counts bytes, not characters, so the expected count is in UTF-8 bytes: 4 x 4
  // = 16.
  EXPECT_EQ(text(answered, "labelEmojis").size(), 16u) << "four emoji of four bytes";
  const auto* hangUp = e2e::findVisibleView(answered, "buttonCancel");
  ASSERT_TRUE(hangUp);
  EXPECT_EQ((*hangUp)["frame"]["width"], 74);
  EXPECT_EQ(visible(findView(answered, "viewVideo")), video);
  // Only the video screen is checked for the 80 by 106 camera tile and a hidden status line.
  if (video) {
    const auto& tile = (*findView(answered, "viewCamera"))["frame"];
    EXPECT_EQ(tile["width"], 80);
    EXPECT_EQ(tile["height"], 106);
    EXPECT_FALSE(visible(findView(answered, "viewStatusLine")));
  }
  const auto ended = tree("out/ended.json");
  // After the call the emoji label fades to half opacity while the close button and rating view
  // appear.
  EXPECT_EQ(alpha(ended, "labelEmojis"), 0.5);
  EXPECT_TRUE(visible(findView(ended, "buttonClose")));
  EXPECT_TRUE(visible(findView(ended, "viewRating")));
  EXPECT_FALSE(visible(findView(ended, "viewPad"))) << "the close button took the row's place";
}
// end Messenger and Telegram

/// "FaceTimeVideo" for QBCallFaceTimeVideoVC.
std::string styleName(const testing::TestParamInfo<Style>& param) {
  // Drops the six-character prefix and the two-character suffix: QBCallFaceTimeVideoVC has 21
  // characters, so substr(6, 13) gives FaceTimeVideo; each row's controller differs, so every test
  // name is unique.
  const std::string controller = param.param.controller;
  return controller.substr(6, controller.size() - 8);
}

class ThemedCallEndToEndTest : public e2e::EndToEndTest, public testing::WithParamInterface<Style> {
 protected:
  void SetUp() override {
    // The style the user picked, and the built-in test camera for the video screens.
    const auto config = folder() / "data" / "config" / "quibo3";
    // ofstream does not create folders, so the config folder below the fixture's data folder is
    // made first, and the preferences exist before quibo starts.
    std::filesystem::create_directories(config);
    std::ofstream(config / "preferences.json") << nlohmann::json{
        {"com.zembra.quibo3.theme.current", GetParam().rawStyle},
        {"kit.camera.source", "test"}}.dump();
    // A failed run aborts SetUp, and gtest then skips the test body, so no check reads dumps from
    // a broken run.
    run_ = quibo("--screen 390x844 --headless --script '" + script(GetParam().script) + "'");
    ASSERT_EQ(run_.status, 0) << run_.output;
  }
  e2e::ProgramRun run_;
};

TEST_P(ThemedCallEndToEndTest, RingsOnItsOwnScreenAnswersCountsAndHangsUp) {
  const auto waiting = json("out/waiting.json");
  EXPECT_EQ(waiting["controller"]["class"], GetParam().controller);
  EXPECT_FALSE(visible(findView(waiting, "labelCaller")));

  const auto ringing = json("out/ringing.json");
  // Every style expects the same caller name, while the status text comes from the row.
  EXPECT_EQ(text(ringing, "labelCaller"), "Alex");
  EXPECT_EQ(text(ringing, "labelStatus"), GetParam().ringingStatus);
  EXPECT_TRUE(visible(findView(ringing, "buttonAnswer")));
  // asset:opening is the ringtone the pickers test finds checked before any change; an empty event
  // list means no sound started.
  EXPECT_FALSE(e2e::audioEvents(json("out/ringing-log.json"), "asset:opening").empty())
      << "the ringtone plays";

  // The status shows the elapsed time, 00:03, after three seconds of call.
  EXPECT_EQ(text(json("out/answered.json"), "labelStatus"), "00:03");
  const auto ended = json("out/ended.json");
  EXPECT_EQ(ended["controller"]["class"], GetParam().controller);
  EXPECT_EQ(text(ended, "labelStatus"), "Call Ended");

  // The check helpers are free functions, so they reach the fixture's protected json() through
  // this lambda.
  const auto tree = [this](const std::string& path) { return json(path); };
  GetParam().ownLook(tree);
  // Runs for every style after its own checks, so each must end on the same wallpaper.
  checkEndsOnTheWallpaper(tree);
}

// The rows are grouped by app, not by raw style; rawStyle, not position, ties each script to its
// screen, and styleName turns each controller into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    Styles, ThemedCallEndToEndTest,
    testing::Values(
        Style{"facetime-call.quibo", 1, "QBCallFaceTimeVideoVC", "Video FaceTime...",
              checkFaceTime},
        Style{"whatsapp-audio-call.quibo", 6, "QBCallWhatsAppAudioVC", "Audio WhatsApp...",
              [](const auto& tree) { checkWhatsApp(tree, false); }},
        Style{"whatsapp-video-call.quibo", 7, "QBCallWhatsAppVideoVC", "Video WhatsApp...",
              [](const auto& tree) { checkWhatsApp(tree, true); }},
        // Messenger and Telegram
        Style{"messenger-audio-call.quibo", 4, "QBCallMessengerAudioVC",
              "Invites you to an audio call",
              [](const auto& tree) { checkMessenger(tree, false); }},
        Style{"messenger-video-call.quibo", 5, "QBCallMessengerVideoVC",
              "Invites you to a video call", [](const auto& tree) { checkMessenger(tree, true); }},
        Style{"telegram-audio-call.quibo", 8, "QBCallTelegramAudioVC", "Audio Telegram...",
              [](const auto& tree) { checkTelegram(tree, false); }},
        Style{"telegram-video-call.quibo", 9, "QBCallTelegramVideoVC", "Video Telegram...",
              [](const auto& tree) { checkTelegram(tree, true); }},
        // Viber and Zoom
        Style{"viber-audio-call.quibo", 2, "QBCallViberAudioVC", "Audio Viber...",
              [](const auto& tree) { checkViber(tree, false); }},
        Style{"viber-video-call.quibo", 3, "QBCallViberVideoVC", "Video Viber...",
              [](const auto& tree) { checkViber(tree, true); }},
        Style{"zoom-audio-call.quibo", 10, "QBCallZoomAudioVC", "Audio Zoom...",
              [](const auto& tree) { checkZoom(tree, false); }},
        Style{"zoom-video-call.quibo", 11, "QBCallZoomVideoVC", "Video Zoom...",
              [](const auto& tree) { checkZoom(tree, true); }}),
    styleName);

}  // namespace
