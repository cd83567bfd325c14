// The after-call screen through the real program and a committed script: the call-end
// choice, a ringing wallpaper from the Pictures folder after the photo prompt, back home,
// and a call whose hang-up closes the app.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2e::findView;

class AfterCallSettingsEndToEndTest : public e2e::EndToEndTest {
 protected:
  void SetUp() override {
    const auto pictures = folder() / "data" / "Pictures";
    std::filesystem::create_directories(pictures);
    e2e::writeRedPicture(pictures / "beach.png");
    run_ =
        quibo("--screen 390x844 --headless --script '" + script("after-call-settings.quibo") + "'");
  }

  /// The row of a tree's table that carries the checkmark in `section`; "" when none.
  static std::string checkedRow(const nlohmann::json& tree, int section) {
    for (const auto& row : e2e::tableRows(tree)) {
      if (row["section"] == section && row["accessory"] == "checkmark") return row["text"];
    }
    return "";
  }

  e2e::ProgramRun run_;
};

TEST_F(AfterCallSettingsEndToEndTest, CloseTheAppAndAPictureFromThePicturesFolderTakeEffect) {
  // Hanging up ended the program with success before the script's last line.
  EXPECT_EQ(run_.status, 0) << run_.output;
  EXPECT_FALSE(std::filesystem::exists(folder() / "out" / "not-reached.json"));

  const auto behavior = json("out/behavior.json");
  EXPECT_EQ(behavior["controller"]["class"], "QBBehaviorTVC");
  EXPECT_EQ(checkedRow(behavior, 0), "Show Wallpaper");
  EXPECT_EQ(checkedRow(json("out/chosen.json"), 0), "Close the App");
  EXPECT_EQ(json("out/chosen-defaults.json")["com.zembra.quibo3.behavior.callend"], 2);

  EXPECT_EQ(json("out/photo-prompt.json")["alerts"][0]["title"],
            "Quibo would like to access your photos");
  EXPECT_EQ(json("out/sheet.json")["alerts"][0]["style"], "actionSheet");
  EXPECT_TRUE(std::filesystem::exists(folder() / "data" / "data" / "quibo3" / "group" /
                                      "call_wallpapers" / "call.png"));
  const auto withWallpaper = json("out/with-wallpaper.json");
  const auto* preview = findView(withWallpaper, "viewWallpaperCall");
  ASSERT_NE(preview, nullptr);
  const auto* picture = findView(*preview, "imageView");
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(picture->value("image", ""), "im_wallpaper_call") << "the preview shows the photo";

  const auto home = json("out/home-after.json");
  EXPECT_EQ(home["controller"]["class"], "QBHomeVC");
  const auto ringing = json("out/ringing.json");
  const auto* caller = findView(ringing, "labelCaller");
  ASSERT_NE(caller, nullptr);
  EXPECT_TRUE(caller->value("visible", false));
  const auto* background = findView(ringing, "background");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->value("image", ""), "") << "the call rings over the picked photo";
}

}  // namespace
