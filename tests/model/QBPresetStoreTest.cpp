/*
 * Checks QBPresetStore, which saves the whole call set-up under a name as a folder holding
 * preset.json and copies of the pictures, lists and finds presets, and applies one back.
 * stageEverything and stageSomethingElse build two set-ups that differ in every field, so a round
 * trip can be checked with one equality on QBPreset. current(name) builds a preset from live state
 * and save writes it. apply restores preferences, picture files, messages and theme, and returns
 * the parts it could not bring back, or nullopt for an unknown name. Names are checked, trimmed
 * and sorted, and each folder name is a lower-case slug that carries no path characters from the
 * name.
 */
#include "model/QBPresetStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/foundation/FileSystem.h"
#include "kit/foundation/NotificationCenter.h"
#include "model/ICFileManager.h"
#include "model/QBContact.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBTheme.h"
#include "model/QBVideoMessage.h"
#include "model/QBVoiceMessage.h"
#include "tests/model/ModelFixture.h"

namespace {

namespace fs = std::filesystem;
using Missing = QBPresetStore::MissingPart;

class QBPresetStoreTest : public ModelTest {
 protected:
  // Full paths into the media folders, so staging writes where the app reads.
  static fs::path wallpaper(const char* name) {
    return fs::path(ICFileManager::shared().wallpapersDirectory()) / name;
  }
  static fs::path voiceFile(const char* name) {
    return fs::path(ICFileManager::shared().voiceMessagesDirectory()) / name;
  }
  static fs::path videoFile(const char* name) {
    return fs::path(ICFileManager::shared().videoMessagesDirectory()) / name;
  }

  /// A set-up in which every field differs from a fresh install's.
  void stageEverything() {
    store().setString(QBKeys::contactName, "Boss");
    store().setString(QBKeys::contactLabel, "work");
    store().setString(QBKeys::toneName, "Marimba");
    store().setBoolean(QBKeys::toneVibro, false);
    store().setBoolean(QBKeys::toneMute, true);
    store().setInteger(QBKeys::behaviorCallEnd, 2);
    store().setInteger(QBKeys::behaviorVideoEnd, 1);
    writeFile(wallpaper("contact.png"), "photo bytes");
    writeFile(wallpaper("call.png"), "call bytes");
    writeFile(wallpaper("hang.png"), "hang bytes");
    writeFile(voiceFile("Greeting.m4a"), "voice");
    // The voice message points at a file that exists, so apply finds it unless a test deletes it.
    QBVoiceMessage::setCurrentPath(voiceFile("Greeting.m4a").string());
    writeFile(videoFile("Clip.mp4"), "video");
    // An imported video is stored by file name, so a saved preset records Clip.mp4 rather than a
    // built-in.
    QBVideoMessage::setCurrent(QBVideoRecord::imported(videoFile("Clip.mp4").string()));
    QBTheme::setCurrent(QBTheme::telegramVideo);
  }

  /// A different set-up: other values, no pictures, nothing optional set.
  void stageSomethingElse() {
    store().setString(QBKeys::contactName, "Someone else");
    store().remove(QBKeys::contactLabel);
    store().setString(QBKeys::toneName, "Opening");
    store().setBoolean(QBKeys::toneVibro, true);
    store().setBoolean(QBKeys::toneMute, false);
    store().setInteger(QBKeys::behaviorCallEnd, 0);
    store().setInteger(QBKeys::behaviorVideoEnd, 0);
    // Deletes the three pictures, so applying a preset that has them must write them back.
    for (const char* name : {"contact.png", "call.png", "hang.png"}) fs::remove(wallpaper(name));
    QBVoiceMessage::setCurrentPath(std::nullopt);
    // builtIn(1), not 0, so this differs from both a fresh install and stageEverything.
    QBVideoMessage::setCurrent(QBVideoRecord::builtIn(1));
    QBTheme::setCurrent(QBTheme::default_);
  }

  static std::vector<std::string> names() {
    std::vector<std::string> out;
    // Names come in list() order, which the listing tests expect to be sorted.
    for (const auto& preset : QBPresetStore::list()) out.push_back(preset.name);
    return out;
  }
};

TEST_F(QBPresetStoreTest, ApplyingBringsBackEveryFieldAndEveryPicture) {
  stageEverything();
  // current() only reads live state under the given name; nothing is written until save.
  const QBPreset saved = QBPresetStore::current("Boss calling");
  EXPECT_EQ(saved.callerName, "Boss");
  EXPECT_EQ(saved.style, QBTheme::telegramVideo);
  EXPECT_FALSE(saved.videoIsBuiltIn);
  EXPECT_EQ(saved.videoFileName, "Clip.mp4");
  EXPECT_TRUE(saved.hasPhoto && saved.hasCallWallpaper && saved.hasHangWallpaper);
  // save returns nullopt on success and an error otherwise.
  ASSERT_EQ(QBPresetStore::save("Boss calling"), std::nullopt);

  stageSomethingElse();
  // Without a real difference here, the final equality would pass without apply doing anything.
  ASSERT_NE(QBPresetStore::current("Boss calling"), saved);
  const auto missing = QBPresetStore::apply("Boss calling");

  ASSERT_TRUE(missing.has_value());
  // A value holding an empty list means the preset was found and every part came back.
  EXPECT_TRUE(missing->empty());
  EXPECT_EQ(QBPresetStore::current("Boss calling"), saved);
  // Bytes are compared, not just existence, so apply must copy the preset's own files.
  EXPECT_EQ(kit::fs::readText(wallpaper("contact.png")), "photo bytes");
  EXPECT_EQ(kit::fs::readText(wallpaper("call.png")), "call bytes");
  EXPECT_EQ(kit::fs::readText(wallpaper("hang.png")), "hang bytes");
}

TEST_F(QBPresetStoreTest, ApplyingAPresetWithoutPicturesOrOptionalValuesClearsThem) {
  stageSomethingElse();
  // Removing the name key makes the preset record an absent name rather than an empty one.
  store().remove(QBKeys::contactName);
  ASSERT_EQ(QBPresetStore::save("Plain"), std::nullopt);
  stageEverything();

  ASSERT_TRUE(QBPresetStore::apply("Plain"));

  EXPECT_FALSE(store().contains(QBKeys::contactName)) << "the default caller shows again";
  EXPECT_EQ(QBContact::name(), kit::L("t_def_contact"));
  EXPECT_FALSE(QBContact::hasPhoto());
  // Pictures the preset lacks are deleted from the wallpapers folder, not left over from the
  // previous set-up.
  EXPECT_FALSE(fs::exists(wallpaper("call.png")));
  EXPECT_FALSE(fs::exists(wallpaper("hang.png")));
  EXPECT_TRUE(QBVoiceMessage::current().isNone);
  EXPECT_EQ(QBVideoMessage::current(), QBVideoRecord::builtIn(1));
  EXPECT_EQ(QBTheme::current(), QBTheme::default_);
}

TEST_F(QBPresetStoreTest, PresetsAreFilesThatSurviveARestart) {
  stageEverything();
  ASSERT_EQ(QBPresetStore::save("Boss calling"), std::nullopt);
  const QBPreset saved = *QBPresetStore::find("Boss calling");

  // A new process: nothing but the files on disk.
  kit::Preferences::resetStandard();
  stageSomethingElse();

  // Listing reads folders on disk, so the preset outlives the reset of preferences.
  ASSERT_EQ(names(), std::vector<std::string>{"Boss calling"});
  EXPECT_EQ(QBPresetStore::find("Boss calling"), saved);
  // Boss calling is stored in boss-calling: lower case, with the space turned into a dash.
  const fs::path folder = QBPresetStore::directory() / "boss-calling";
  EXPECT_TRUE(fs::exists(folder / "preset.json"));
  // Pictures are copied into the preset folder at save time, so they outlive the originals.
  EXPECT_EQ(kit::fs::readText(folder / "contact.png"), "photo bytes");
  ASSERT_TRUE(QBPresetStore::apply("Boss calling"));
  EXPECT_EQ(QBContact::name(), "Boss");
}

TEST_F(QBPresetStoreTest, JsonRoundTripKeepsEveryField) {
  stageEverything();
  const QBPreset preset = QBPresetStore::current("Boss");
  std::string error;
  // The error out-parameter is streamed only on failure, showing why parsing refused the text.
  EXPECT_EQ(QBPreset::fromJson(preset.toJson(), &error), preset) << error;
  stageSomethingElse();
  const QBPreset other = QBPresetStore::current("Other");
  // The second set-up has absent optional values, so the round trip must keep absence as well.
  EXPECT_EQ(QBPreset::fromJson(other.toJson(), &error), other) << error;
}

TEST_F(QBPresetStoreTest, DeletedRecordingsKeepTodaysChoiceAndAreNamedTheRestIsApplied) {
  stageEverything();
  ASSERT_EQ(QBPresetStore::save("Boss"), std::nullopt);
  stageSomethingElse();
  // A new voice message is chosen, then the preset's recording, its video and its saved hang
  // picture are deleted.
  writeFile(voiceFile("Other.m4a"), "voice");
  QBVoiceMessage::setCurrentPath(voiceFile("Other.m4a").string());
  fs::remove(voiceFile("Greeting.m4a"));
  fs::remove(videoFile("Clip.mp4"));
  fs::remove(QBPresetStore::directory() / "boss" / "hang.png");

  const auto missing = QBPresetStore::apply("Boss");

  ASSERT_TRUE(missing.has_value());
  // Missing parts come in a fixed order: hang wallpaper, then voice, then video. Pictures are
  // named by file name and recordings by title without extension.
  EXPECT_EQ(*missing, (std::vector<Missing>{{Missing::hangWallpaper, "hang.png"},
                                            {Missing::voiceMessage, "Greeting"},
                                            {Missing::videoMessage, "Clip"}}));
  // Where a recording is missing the current choice is kept: Other.m4a stays and the video stays
  // builtIn(1).
  EXPECT_EQ(QBVoiceMessage::current().filePath, voiceFile("Other.m4a").string());
  EXPECT_EQ(QBVideoMessage::current(), QBVideoRecord::builtIn(1));
  EXPECT_EQ(QBContact::name(), "Boss") << "the rest is applied";
  EXPECT_EQ(QBTheme::current(), QBTheme::telegramVideo);
  // The call picture, still in the preset folder, is written back even though other parts failed.
  EXPECT_EQ(kit::fs::readText(wallpaper("call.png")), "call bytes");
}

TEST_F(QBPresetStoreTest, RemovedImportedRingtoneKeepsTodaysRingtoneButItsSwitchesApply) {
  // A ringtone imported as a file and chosen by its name without extension.
  writeFile(fs::path(ICFileManager::shared().ringtonesDirectory()) / "Birdsong.wav", "wav");
  store().setString(QBKeys::toneName, "Birdsong");
  store().setBoolean(QBKeys::toneMute, true);
  ASSERT_EQ(QBPresetStore::save("Birds"), std::nullopt);
  fs::remove(fs::path(ICFileManager::shared().ringtonesDirectory()) / "Birdsong.wav");
  store().setString(QBKeys::toneName, "Reflection");
  store().setBoolean(QBKeys::toneMute, false);

  const auto missing = QBPresetStore::apply("Birds");

  ASSERT_TRUE(missing.has_value());
  // The missing ringtone is named Birdsong; the tone name stays Reflection while the preset's mute
  // switch still becomes true.
  EXPECT_EQ(*missing, (std::vector<Missing>{{Missing::ringtone, "Birdsong"}}));
  EXPECT_EQ(store().string(QBKeys::toneName), "Reflection");
  EXPECT_TRUE(store().boolean(QBKeys::toneMute));
}

TEST_F(QBPresetStoreTest, ApplyingPostsTheChangesEveryScreenListensFor) {
  ASSERT_EQ(QBPresetStore::save("A"), std::nullopt);
  int themeChanges = 0, videoChanges = 0;
  auto& center = kit::NotificationCenter::defaultCenter();
  kit::Observation theme(
      center, center.addObserver(QBTheme::didChangeNotification(), [&] { ++themeChanges; }));
  kit::Observation video(
      center, center.addObserver(QBNotifications::videoMessageDidChange, [&] { ++videoChanges; }));
  ASSERT_TRUE(QBPresetStore::apply("A"));
  // A single apply must post each of the two notifications exactly once.
  EXPECT_EQ(themeChanges, 1);
  EXPECT_EQ(videoChanges, 1);
  // An unknown name returns nullopt and posts nothing, so the theme count stays at 1.
  EXPECT_EQ(QBPresetStore::apply("Nobody"), std::nullopt) << "an unknown name applies nothing";
  EXPECT_EQ(themeChanges, 1);
}

TEST_F(QBPresetStoreTest, ListRenameAndDelete) {
  int changes = 0;
  auto& center = kit::NotificationCenter::defaultCenter();
  kit::Observation observed(
      center, center.addObserver(QBPresetStore::didChangeNotification(), [&] { ++changes; }));
  // Mixed letter case and padded spaces exercise both the sorting and the trimming.
  for (const char* name : {"zoe", "Adam", "  Mum  ", "boss"}) {
    ASSERT_EQ(QBPresetStore::save(name), std::nullopt) << name;
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"Adam", "boss", "Mum", "zoe"}))
      << "sorted whatever the letter case, names trimmed";
  // Mum is taken once the saved name is trimmed, so saving it again fails.
  EXPECT_NE(QBPresetStore::save("Mum"), std::nullopt) << "a name is taken once";
  EXPECT_NE(QBPresetStore::rename("Adam", "boss"), std::nullopt);

  EXPECT_EQ(QBPresetStore::rename("Adam", "Eve"), std::nullopt);
  EXPECT_EQ(QBPresetStore::rename("Eve", " Eve "), std::nullopt) << "its own name is no clash";
  EXPECT_EQ(QBPresetStore::remove("zoe"), std::nullopt);
  EXPECT_NE(QBPresetStore::remove("zoe"), std::nullopt);
  EXPECT_NE(QBPresetStore::rename("zoe", "x"), std::nullopt);

  EXPECT_EQ(names(), (std::vector<std::string>{"boss", "Eve", "Mum"}));
  EXPECT_FALSE(fs::exists(QBPresetStore::directory() / "zoe"));
  // Eve still lives in adam, the folder made when it was saved as Adam.
  EXPECT_TRUE(fs::exists(QBPresetStore::directory() / "adam" / "preset.json"))
      << "a rename keeps the folder";
  // Seven posts: four saves, two renames and one remove; the four refused calls post nothing.
  EXPECT_EQ(changes, 7);
}

TEST_F(QBPresetStoreTest, UserTextNeverBecomesAPath) {
  struct Case {
    const char* name;
    const char* folder;
  };
  // Runs of anything but ASCII letters and digits become one dash, with none at either end, and
  // letters go lower case. Dr. Müller gives dr, a dash for the dot and space, m, a dash for ü,
  // then ller. A name with nothing left becomes preset.
  const std::vector<Case> cases = {
      {"Boss calling", "boss-calling"},
      {"../../etc/passwd", "etc-passwd"},
      {"..", "preset"},
      {"Мама", "preset"},
      {".hidden", "hidden"},
      {"a/b\\c", "a-b-c"},
      {"Dr. Müller", "dr-m-ller"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QBPresetStore::folderNameFor(c.name), c.folder) << c.name;
  }
  // Long names are cut to 40 characters.
  EXPECT_EQ(QBPresetStore::folderNameFor(std::string(100, 'x')).size(), 40u);

  // Names that map to the same folder get folders of their own.
  ASSERT_EQ(QBPresetStore::save("Мама"), std::nullopt);
  ASSERT_EQ(QBPresetStore::save("Папа"), std::nullopt);
  ASSERT_EQ(QBPresetStore::save("../x"), std::nullopt);
  EXPECT_TRUE(fs::exists(QBPresetStore::directory() / "preset" / "preset.json"));
  EXPECT_TRUE(fs::exists(QBPresetStore::directory() / "preset-2" / "preset.json"));
  EXPECT_TRUE(fs::exists(QBPresetStore::directory() / "x" / "preset.json"));
  EXPECT_EQ(names().size(), 3u);
}

TEST_F(QBPresetStoreTest, NamesThatCannotBeUsedAreRefusedWithAReason) {
  // Empty, blank, line-break, tab and 61-character names are each refused by both checkName and
  // save.
  for (const std::string& name : {std::string(""), std::string("  \t "), std::string("a\nb"),
                                  std::string("tab\there"), std::string(61, 'x')}) {
    EXPECT_NE(QBPresetStore::checkName(name), std::nullopt) << name;
    EXPECT_NE(QBPresetStore::save(name), std::nullopt) << name;
  }
  // Sixty characters is the longest name allowed.
  EXPECT_EQ(QBPresetStore::checkName(std::string(60, 'x')), std::nullopt);
  // No refused name left a preset behind.
  EXPECT_TRUE(names().empty());
}

TEST_F(QBPresetStoreTest, UnreadablePresetFilesAreSkippedAndLeftAlone) {
  ASSERT_EQ(QBPresetStore::save("Good"), std::nullopt);
  const fs::path broken = QBPresetStore::directory() / "broken" / "preset.json";
  // A non-text name, text that is not JSON, a format above 1 and a dot folder holding an empty
  // object must each be skipped.
  writeFile(broken, "{\"format\": 1, \"name\": 5}");
  writeFile(QBPresetStore::directory() / "garbage" / "preset.json", "not json");
  writeFile(QBPresetStore::directory() / "future" / "preset.json",
            "{\"format\": 2, \"name\": \"Later\"}");
  writeFile(QBPresetStore::directory() / ".new-half-built" / "preset.json", "{}");

  EXPECT_EQ(names(), std::vector<std::string>{"Good"});
  // The broken preset's skip is logged with its path, and its file is left exactly as written.
  EXPECT_TRUE(consoleHasLineStartingWith("Presets: skipped " + broken.string()));
  EXPECT_EQ(kit::fs::readText(broken), "{\"format\": 1, \"name\": 5}");
}

}  // namespace
