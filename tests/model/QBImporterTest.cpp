/*
 * Checks how QBImporter copies files from outside the data folder into the app's media folders.
 * source() writes each file under a temporary folder of the fixture's own. importFiles sorts each
 * path by kind into ringtones, voice messages or video messages, and its result lists what was
 * imported and why the rest was skipped. The inbox test drives the same import from QBImporter's
 * inbox folder, which must keep only what it could not import.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/ICFileManager.h"
#include "model/QBImporter.h"
#include "tests/model/ModelFixture.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

class QBImporterTest : public ModelTest {
 protected:
  fs::path source(const std::string& name, const std::string& content = "data") {
    // Names may include subfolders, which are created so two sources can share a file name.
    const auto path = outside_.path() / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
    return path;
  }
  static std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  test_support::TempDir outside_{"quibo-import"};
};

TEST_F(QBImporterTest, SoundsBecomeRingtonesAndVoiceMessagesAndVideosVideoMessages) {
  const auto& files = ICFileManager::shared();
  // Four inputs: a sound, a video, a text file and a folder. The sound lands in two folders, so
  // there are three imports, and the two skips come back in input order.
  const auto result = QBImporter::importFiles(
      {source("Song.MP3", "new song"), source("clip.mp4"), source("notes.txt"), outside_.path()});
  EXPECT_EQ(result.imported.size(), 3u);
  ASSERT_EQ(result.skipped.size(), 2u);
  EXPECT_NE(result.skipped[0].find("not a sound or a video"), std::string::npos);
  EXPECT_NE(result.skipped[1].find("not a file"), std::string::npos);
  // The extension's letter case is kept and does not stop MP3 from counting as a sound.
  EXPECT_EQ(namesIn(files.ringtonesDirectory()), std::vector<std::string>{"Song.MP3"});
  EXPECT_EQ(namesIn(files.voiceMessagesDirectory()), std::vector<std::string>{"Song.MP3"});
  EXPECT_EQ(namesIn(files.videoMessagesDirectory()), std::vector<std::string>{"clip.mp4"});
}

TEST_F(QBImporterTest, ATakenNameGetsANumberAndNothingIsReplaced) {
  const auto& files = ICFileManager::shared();
  QBImporter::importFiles({source("a/Song.mp3", "first")});
  QBImporter::importFiles({source("b/Song.mp3", "second")});
  // The second Song.mp3 becomes Song 2.mp3, while the first keeps its name and bytes.
  EXPECT_EQ(namesIn(files.ringtonesDirectory()),
            (std::vector<std::string>{"Song 2.mp3", "Song.mp3"}));
  EXPECT_EQ(read(fs::path(files.ringtonesDirectory()) / "Song.mp3"), "first");
  EXPECT_EQ(read(fs::path(files.ringtonesDirectory()) / "Song 2.mp3"), "second");
}

TEST_F(QBImporterTest, TheInboxIsEmptiedOfWhatItCouldImport) {
  const auto inbox = QBImporter::inboxFolder();
  fs::create_directories(inbox);
  std::ofstream(inbox / "Tune.wav") << "tune";
  std::ofstream(inbox / "readme.txt") << "stays";
  const auto result = QBImporter::importInbox();
  // One sound file gives two imports, matching the two folders a sound goes to, while readme.txt
  // stays in the inbox.
  EXPECT_EQ(result.imported.size(), 2u);
  EXPECT_EQ(namesIn(inbox.string()), std::vector<std::string>{"readme.txt"});
  EXPECT_EQ(namesIn(ICFileManager::shared().voiceMessagesDirectory()),
            std::vector<std::string>{"Tune.wav"});
  // A missing inbox is nothing to do.
  fs::remove_all(inbox);
  EXPECT_TRUE(QBImporter::importInbox().imported.empty());
}

}  // namespace
