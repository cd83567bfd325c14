// A video message added through the real program and a committed script: chosen from the
// Videos folder, named, selected, and played by a FaceTime call beside the test camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/EndToEndFixture.h"

namespace {

using e2e::findView;

// SetUp builds the data folder and runs the whole video-message script once. The test body then
// only reads the JSON snapshots in out/ and the files the run left under data/.
class VideoMessageEndToEndTest : public e2e::EndToEndTest {
 protected:
  void SetUp() override {
    const auto data = folder() / "data";
    std::filesystem::create_directories(data / "Videos");
    // The sample clip becomes beach.mp4 in the Videos folder, which is where the script picks the
    // video from. The test checks later that this file is still there after the add.
    std::filesystem::copy_file(std::filesystem::path(QUIBO_TEST_DATA) / "clip.mp4",
                               data / "Videos" / "beach.mp4");
    const auto config = data / "config" / "quibo3";
    std::filesystem::create_directories(config);
    // Preferences are written before the run starts: theme index 1, and the camera source named
    // test.
    std::ofstream(config / "preferences.json") << nlohmann::json{
        {"com.zembra.quibo3.theme.current", 1},
        {"kit.camera.source", "test"}}.dump();
    // The script path is single-quoted for the shell. A non-zero exit status stops the test before
    // any snapshot is read.
    run_ = quibo("--screen 390x844 --headless --script '" + script("video-message.quibo") + "'");
    ASSERT_EQ(run_.status, 0) << run_.output;
  }

  /// Calls `visit` with every view of `tree`, depth first.
  static void forEachView(const nlohmann::json& tree,
                          const std::function<void(const nlohmann::json&)>& visit) {
    visit(tree);
    if (!tree.contains("children")) return;
    // A view with no children key is a leaf. Each parent is visited before its children.
    for (const auto& child : tree["children"]) forEachView(child, visit);
  }
  /// The title of every video card in `tree` and whether it shows the check, in order.
  static std::vector<std::pair<std::string, bool>> cards(const nlohmann::json& tree) {
    std::vector<std::pair<std::string, bool>> found;
    forEachView(tree, [&](const nlohmann::json& view) {
      // Only QBCellVideoMessage views count. A card that lacks its title or its indicator view is
      // skipped, so it is missing from the list and the list comparison fails.
      if (view.value("class", "") != "QBCellVideoMessage") return;
      const auto* title = findView(view, "labelTitle");
      const auto* indicator = findView(view, "imageViewIndicator");
      if (!title || !indicator) return;
      // A card counts as checked only when its indicator's image is exactly ic_checkmark_alt. Any
      // other image, or no image at all, reads as false.
      found.emplace_back(title->value("text", ""),
                         indicator->value("image", "") == "ic_checkmark_alt");
    });
    return found;
  }
  using Cards = std::vector<std::pair<std::string, bool>>;

  e2e::ProgramRun run_;
};

TEST_F(VideoMessageEndToEndTest, AVideoFromTheLibraryIsAddedSelectedAndPlayedInAVideoCall) {
  const auto manager = json("out/manager.json");
  EXPECT_EQ(manager["controller"]["class"], "QBVideoMessageCVC");
  // Before the add there are two default cards, and the first one is checked.
  EXPECT_EQ(cards(manager), (Cards{{"Default 1", true}, {"Default 2", false}}));
  EXPECT_EQ(json("out/photo-prompt.json")["alerts"][0]["title"],
            "Quibo would like to access your photos");
  EXPECT_EQ(json("out/sheet.json")["alerts"][0]["style"], "actionSheet");
  const auto prompt = json("out/prompt.json")["alerts"][0];
  EXPECT_EQ(prompt["title"], "Video Message");
  EXPECT_EQ(prompt["actions"][1]["title"], "Save");
  EXPECT_FALSE(prompt["actions"][1]["enabled"]) << "Save waits for a name";

  // The added card goes to the end, unchecked, so adding a video does not move the selection.
  EXPECT_EQ(cards(json("out/added.json")),
            (Cards{{"Default 1", true}, {"Default 2", false}, {"Party", false}}));
  // The added video is stored under its given name in the app's Documents/videom folder. The
  // library file stays where it was.
  const auto videos = folder() / "data" / "data" / "quibo3" / "Documents" / "videom";
  EXPECT_TRUE(std::filesystem::exists(videos / "Party.mp4"));
  EXPECT_TRUE(std::filesystem::exists(folder() / "data" / "Videos" / "beach.mp4"))
      << "the library keeps its video";

  // Selecting Party moves the single check onto it.
  EXPECT_EQ(cards(json("out/selected.json")),
            (Cards{{"Default 1", false}, {"Default 2", false}, {"Party", true}}));
  EXPECT_EQ(json("out/defaults.json")["com.zembra.quibo3.videomessage.path"], "Party.mp4");

  // The tile counts as found when any labelSubtitle view anywhere in the home tree has the text
  // Party.
  bool tileShowsIt = false;
  forEachView(json("out/home.json"), [&](const nlohmann::json& view) {
    if (view.value("name", "") == "labelSubtitle" && view.value("text", "") == "Party") {
      tileShowsIt = true;
    }
  });
  EXPECT_TRUE(tileShowsIt) << "the message tile names the new video";

  const auto answered = json("out/answered.json");
  EXPECT_EQ(answered["controller"]["class"], "QBCallFaceTimeVideoVC");
  const auto* video = findView(answered, "viewVideo");
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->value("visible", false));
  // The audio events are looked up by the full path of the copy under videom, not by the library
  // file's path.
  EXPECT_FALSE(e2e::audioEvents(json("out/log.json"), (videos / "Party.mp4").string()).empty())
      << "the call plays the added video";
  EXPECT_EQ(json("out/ended.json")["controller"]["class"], "QBCallFaceTimeVideoVC");
}

}  // namespace
