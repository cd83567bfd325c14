// The call style and ringtone pickers through the real program and a committed script:
// the style tile, Telegram's audio card picked after scrolling, back home; the ringtone
// tile, Marimba picked and previewed, the screen left during the preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/EndToEndFixture.h"

namespace {

/// The texts of every view named `name` in a tree dump.
void collectTexts(const nlohmann::json& view, const std::string& name,
                  std::vector<std::string>& texts) {
  // A view with the name but no text adds nothing, and the search still goes on into its children,
  // so nested matches are kept in depth-first order.
  if (view.value("name", "") == name && view.contains("text")) texts.push_back(view["text"]);
  if (!view.contains("children")) return;
  for (const auto& child : view["children"]) collectTexts(child, name, texts);
}

// Returns the matches in tree order, so index 0 is the first card in the dump; an empty vector
// when no view carries the name.
std::vector<std::string> textsOf(const nlohmann::json& tree, const std::string& name) {
  std::vector<std::string> texts;
  collectTexts(tree, name, texts);
  return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

/// The accessory of the visible row titled `text` in `section`.
std::string accessoryOf(const nlohmann::json& tree, int section, const std::string& text) {
  // Section and title must both match; the first such row wins, and a matching row without an
  // accessory key gives an empty string.
  for (const auto& row : e2e::tableRows(tree)) {
    if (row["section"] == section && row["text"] == text) return row.value("accessory", "");
  }
  // A missing row fails the comparison visibly instead of looking like a row whose accessory is
  // "none".
  return "missing";
}

class PickersEndToEndTest : public e2e::EndToEndTest {
 protected:
  void SetUp() override {
    // Every test here reads files that this one script run leaves below out/; a failing run stops
    // the test before any file is read, with the program's output in the message.
    run_ = quibo("--screen 390x844 --headless --script '" + script("pickers.quibo") + "'");
    ASSERT_EQ(run_.status, 0) << run_.output;
  }
  e2e::ProgramRun run_;
};

TEST_F(PickersEndToEndTest, TheStyleTilePicksTelegramAudio) {
  const auto styles = json("out/styles.json");
  EXPECT_EQ(styles["controller"]["class"], "QBThemesCVC");
  EXPECT_EQ(styles["controller"]["navigation"]["title"], "Call Style");
  const auto cards = textsOf(styles, "labelTitle");
  // ASSERT first, so indexing cards[1] below cannot read past the end.
  ASSERT_GE(cards.size(), 2u);
  EXPECT_EQ(cards[0], "Default");
  EXPECT_EQ(cards[1], "FaceTime");

  EXPECT_EQ(json("out/picked.json")["controller"]["class"], "QBThemesCVC")
      << "the picker stays open after the tap";
  // 8 is the raw style the themed-call table gives Telegram audio, so the stored preference shows
  // which card was picked.
  EXPECT_EQ(json("out/defaults.json")["com.zembra.quibo3.theme.current"], 8);
  const auto home = json("out/home-styled.json");
  EXPECT_EQ(home["controller"]["class"], "QBHomeVC");
  EXPECT_TRUE(contains(textsOf(home, "labelSubtitle"), "Telegram (Audio)"));
}

TEST_F(PickersEndToEndTest, TheRingtoneTileSelectsAndPreviewsUntilTheScreenGoes) {
  const auto list = json("out/ringtones.json");
  EXPECT_EQ(list["controller"]["class"], "QBRingtoneTVC");
  EXPECT_EQ(list["controller"]["navigation"]["right"], "Add");
  EXPECT_EQ(accessoryOf(list, 0, "Vibrate"), "switch");
  EXPECT_EQ(accessoryOf(list, 1, "Opening"), "checkmark");
  EXPECT_EQ(accessoryOf(list, 1, "Marimba"), "none");

  const auto previewing = json("out/previewing.json");
  EXPECT_EQ(accessoryOf(previewing, 1, "Opening"), "none");
  EXPECT_EQ(accessoryOf(previewing, 1, "Marimba"), "checkmark");
  EXPECT_EQ(json("out/defaults.json")["com.zembra.quibo3.tone.name"], "Marimba");

  // The log written during the preview holds only the play event; the final log adds the stop as
  // the second event.
  const auto playing = e2e::audioEvents(json("out/previewing-log.json"), "asset:marimba");
  ASSERT_EQ(playing.size(), 1u);
  EXPECT_EQ(playing[0]["event"], "play");
  const auto events = e2e::audioEvents(json("out/log.json"), "asset:marimba");
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1]["event"], "stop") << "leaving the screen stopped the preview";

  const auto home = json("out/home-rung.json");
  EXPECT_EQ(home["controller"]["class"], "QBHomeVC");
  EXPECT_TRUE(contains(textsOf(home, "labelSubtitle"), "Marimba"));
}

}  // namespace
