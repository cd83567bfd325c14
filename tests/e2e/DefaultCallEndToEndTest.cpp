// One default call as a user makes it, through the real program and a committed script:
// home, scheduler, 5 s, ringing with the opening ringtone heard, answered by the slide,
// 00:03, hung up, the call-ended picture, back home with a double tap.
#include <gtest/gtest.h>

#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2e::findView;

// SetUp runs the default-call script to the end once per test; each test then checks a different
// part of the snapshots and logs it wrote under out/.
class DefaultCallEndToEndTest : public e2e::EndToEndTest {
 protected:
  void SetUp() override {
    run_ = quibo("--screen 390x844 --headless --script '" + script("default-call.quibo") + "'");
    ASSERT_EQ(run_.status, 0) << run_.output;
  }

  /// The view of that name in a tree the script wrote; fails the test when it is absent.
  const nlohmann::json& view(const nlohmann::json& tree, const std::string& name) {
    static const nlohmann::json missing = nlohmann::json::object();
    const auto* found = findView(tree, name);
    if (!found) ADD_FAILURE() << "no view named " << name;
    return found ? *found : missing;
  }
  // A null pointer or a view without a visible flag counts as hidden.
  static bool visible(const nlohmann::json* view) { return view && view->value("visible", false); }

  e2e::ProgramRun run_;
};

TEST_F(DefaultCallEndToEndTest, ScheduledFromHomeItWaitsTheChosenFiveSecondsThenRings) {
  const auto home = json("out/home.json");
  EXPECT_EQ(home["controller"]["class"], "QBHomeVC");
  EXPECT_TRUE(visible(findView(home, "buttonCall")));

  const auto scheduler = json("out/scheduler.json");
  EXPECT_EQ(scheduler["controller"]["class"], "QBSchedulerTVC");
  EXPECT_EQ(scheduler["controller"]["navigation"]["right"], "Done");
  // Only the last checkmarked row decides, so a checkmark on any later row resets the flag to
  // false.
  bool fiveSecondsChecked = false;
  for (const auto& row : e2e::tableRows(scheduler)) {
    if (row["accessory"] == "checkmark") fiveSecondsChecked = row["text"] == "In 5 seconds";
  }
  EXPECT_TRUE(fiveSecondsChecked) << "the picked row carries the checkmark";

  // 4.5 s after Done the call screen is up but silent and dark.
  const auto waiting = json("out/waiting.json");
  EXPECT_EQ(waiting["controller"]["class"], "QBCallDefaultVC");
  EXPECT_FALSE(visible(findView(waiting, "labelCaller")));
  EXPECT_TRUE(e2e::audioEvents(json("out/waiting-log.json"), "asset:opening").empty());

  const auto ringing = json("out/ringing.json");
  EXPECT_TRUE(visible(findView(ringing, "labelCaller")));
  EXPECT_EQ(view(ringing, "labelCaller")["text"], "Alex");
  EXPECT_EQ(view(ringing, "labelStatus")["text"], "mobile");
  EXPECT_TRUE(visible(findView(ringing, "viewSlide")));
  const auto played = e2e::audioEvents(json("out/ringing-log.json"), "asset:opening");
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.front()["event"], "play");
}

TEST_F(DefaultCallEndToEndTest, TheOpeningRingtoneIsHeardWhileItRingsAndNotBefore) {
  const auto events = e2e::audioEvents(json("out/log.json"), "asset:opening");
  // The first two opening events must be a play followed by a stop, more than half a second apart.
  ASSERT_GE(events.size(), 2u);
  ASSERT_EQ(events[0]["event"], "play");
  ASSERT_EQ(events[1]["event"], "stop");  // answering stops it
  const double start = events[0]["time"];
  const double stop = events[1]["time"];
  ASSERT_GT(stop - start, 0.5);

  const auto wav = e2e::readWav(folder() / "out/call.wav");
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->sampleRate, 48000);
  EXPECT_EQ(wav->channels, 2);
  // The recording's length must match the stop time within 50 ms; everything up to 10 ms before
  // the play event must be exact digital silence, and the span between play and stop must carry
  // sound above 0.01 RMS.
  EXPECT_NEAR(wav->seconds(), stop, 0.05);
  EXPECT_EQ(wav->rms(0, start - 0.01), 0.0) << "silence before the ring";
  EXPECT_GT(wav->rms(start, stop), 0.01) << "the ringtone is audible";
}

TEST_F(DefaultCallEndToEndTest, AnsweredBySlidingItCountsHangsUpAndGoesHomeOnADoubleTap) {
  const auto answered = json("out/answered.json");
  EXPECT_EQ(view(answered, "labelStatus")["text"], "00:03");
  EXPECT_TRUE(visible(findView(answered, "viewPad")));
  const auto* hangUp = findView(answered, "buttonCancel");
  ASSERT_TRUE(hangUp);
  EXPECT_TRUE(visible(hangUp)) << "the red thumb is the hang-up button";

  const auto ended = json("out/ended.json");
  EXPECT_EQ(ended["controller"]["class"], "QBCallDefaultVC");
  // After the hang-up the same default scene stays up with the call-ended background, and the
  // caller label and slide are hidden.
  EXPECT_EQ(view(ended, "background")["image"], "im_wallpapaer_hang_x");
  EXPECT_FALSE(visible(findView(ended, "labelCaller")));
  EXPECT_FALSE(visible(findView(ended, "viewSlide")));

  const auto home = json("out/back-home.json");
  EXPECT_EQ(home["controller"]["class"], "QBHomeVC");
  EXPECT_TRUE(visible(findView(home, "buttonCall")));
  // Back home the call scene is gone entirely: no view named labelCaller exists in the home tree.
  EXPECT_EQ(findView(home, "labelCaller"), nullptr);
}

}  // namespace
