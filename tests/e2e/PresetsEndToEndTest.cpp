// Presets through the real program and a committed script: save the set-up, change the
// caller, apply the preset, schedule a call: the call shows the preset's caller.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2e::findView;

class PresetsEndToEndTest : public e2e::EndToEndTest {
 protected:
  // Looks for the subtitle only inside the first home tile, so labels elsewhere on the screen
  // cannot match; returns "no tile" when either view is missing, which fails every comparison
  // below.
  std::string callerTile(const nlohmann::json& tree) {
    const auto* tile = findView(tree, "QBCellHomeCV");
    const auto* subtitle = tile ? findView(*tile, "labelSubtitle") : nullptr;
    return subtitle ? subtitle->value("text", "") : "no tile";
  }
};

TEST_F(PresetsEndToEndTest, AppliedPresetsCallerRingsAfterTheCallerWasChanged) {
  const auto run = quibo("--screen 390x844 --headless --script '" + script("presets.quibo") + "'");
  ASSERT_EQ(run.status, 0) << run.output;

  EXPECT_EQ(json("out/empty.json")["controller"]["class"], "QBPresetsTVC");
  // The list starts with no rows, so the single row checked later must be the one the script
  // saved.
  EXPECT_TRUE(e2e::tableRows(json("out/empty.json")).empty());
  EXPECT_EQ(json("out/prompt.json")["alerts"][0]["title"], "New Preset");
  const auto saved = e2e::tableRows(json("out/saved.json"));
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["text"], "Boss Calling") << "the prompt capitalizes words";
  EXPECT_EQ(saved[0]["detail"], "Boss \u00B7 Default");
  // The outer data is the fixture's --data-dir folder; the preset's own folder is boss-calling,
  // for the saved title Boss Calling.
  EXPECT_TRUE(std::filesystem::exists(folder() / "data" / "data" / "quibo3" / "presets" /
                                      "boss-calling" / "preset.json"));
  EXPECT_TRUE(std::filesystem::exists(folder() / "data" / "data" / "applications" /
                                      "io.github.quibo.Quibo.desktop"))
      << "the launcher's quick actions gained the preset";

  // Order matters: the caller is changed away from Boss first, so seeing Boss again after applying
  // shows the preset set it.
  EXPECT_EQ(callerTile(json("out/changed.json")), "Someone Else");
  EXPECT_EQ(json("out/actions.json")["alerts"][0]["title"], "Boss Calling");
  EXPECT_EQ(callerTile(json("out/applied.json")), "Boss");

  const auto ringing = json("out/ringing.json");
  const auto* caller = findView(ringing, "labelCaller");
  ASSERT_NE(caller, nullptr);
  EXPECT_EQ(caller->value("text", ""), "Boss");
}

}  // namespace
