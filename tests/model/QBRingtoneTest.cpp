/*
 * Checks the ringtone model: setupDefaults writes vibration on and the name Opening only when they
 * are not yet set up, builtIn lists the three bundled tones in picker order, and fromPath splits a
 * file path into name and extension. current() looks up the stored name first among imported files
 * in the ringtones directory, then among built-ins, and falls back to the built-in opening tone
 * without rewriting the stored name. imported() lists every directory entry.
 */
#include <gtest/gtest.h>

#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBRingtone.h"
#include "tests/model/ModelFixture.h"

using RingtoneTest = ModelTest;

TEST_F(RingtoneTest, FirstLaunchWritesDefaultsOnce) {
  QBRingtone::setupDefaults();
  EXPECT_TRUE(store().boolean(QBKeys::toneVibro));
  EXPECT_EQ(store().string(QBKeys::toneName), "Opening");
  EXPECT_FALSE(store().boolean(QBKeys::toneMute));
  // Mute reads false only because its key is absent: setupDefaults writes no mute value at all.
  EXPECT_FALSE(store().contains(QBKeys::toneMute));

  // The user switches vibration off; the next start must not switch it back on.
  store().setBoolean(QBKeys::toneVibro, false);
  store().setString(QBKeys::toneName, "Marimba");
  // The second call must find the earlier setup and leave both of the user's changes in place.
  QBRingtone::setupDefaults();
  EXPECT_FALSE(store().boolean(QBKeys::toneVibro));
  EXPECT_EQ(store().string(QBKeys::toneName), "Marimba");
}

TEST_F(RingtoneTest, BuiltInRingtonesInPickerOrder) {
  auto assets = QBRingtone::builtIn();
  ASSERT_EQ(assets.size(), 3u);
  const char* names[][2] = {
      {"opening", "Opening"}, {"reflection", "Reflection"}, {"marimba", "Marimba"}};
  for (size_t i = 0; i < assets.size(); ++i) {
    EXPECT_EQ(assets[i].assetName, names[i][0]);
    EXPECT_EQ(assets[i].name, names[i][1]);
    EXPECT_EQ(assets[i].extension, "m4a");
    EXPECT_FALSE(assets[i].url.has_value());
  }
}

TEST_F(RingtoneTest, ImportedAssetFromPath) {
  // The name is the file name up to its last dot and the extension what follows; with no dot the
  // extension is empty.
  struct Case {
    const char* path;
    const char* name;
    const char* extension;
  } cases[] = {
      {"/r/Opening.mp3", "Opening", "mp3"},
      {"/r/My tune.m4a", "My tune", "m4a"},
      {"/r/noextension", "noextension", ""},
      {"/r/two.dots.ogg", "two.dots", "ogg"},
  };
  for (const auto& c : cases) {
    auto asset = QBRingtoneAsset::fromPath(c.path);
    EXPECT_EQ(asset.name, c.name) << c.path;
    EXPECT_EQ(asset.extension, c.extension) << c.path;
    EXPECT_EQ(asset.url, std::filesystem::path(c.path));
    EXPECT_FALSE(asset.assetName.has_value());
  }
}

TEST_F(RingtoneTest, CurrentPrefersImportedThenBuiltInThenOpening) {
  const std::string ringtones = ICFileManager::shared().ringtonesDirectory();
  // An imported file named Opening takes precedence over the built-in Opening, as the first two
  // cases show.
  writeFile(ringtones + "/Opening.mp3");
  writeFile(ringtones + "/Tune.m4a");

  struct Case {
    std::optional<std::string> stored;
    std::optional<std::string> assetName;  // built-in expected
    std::optional<std::string> file;       // imported expected
  } cases[] = {
      {std::nullopt, std::nullopt, ringtones + "/Opening.mp3"},
      {"Opening", std::nullopt, ringtones + "/Opening.mp3"},
      {"Tune", std::nullopt, ringtones + "/Tune.m4a"},
      {"Marimba", "marimba", std::nullopt},
      {"marimba", "opening", std::nullopt},  // names compare exactly
      {"Deleted", "opening", std::nullopt},
  };
  for (const auto& c : cases) {
    if (c.stored) {
      store().setString(QBKeys::toneName, *c.stored);
    } else {
      // An absent name behaves like the stored name Opening, which here resolves to the imported
      // file.
      store().remove(QBKeys::toneName);
    }
    auto current = QBRingtone::current();
    EXPECT_EQ(current.assetName, c.assetName) << c.stored.value_or("(absent)");
    if (c.file) {
      EXPECT_EQ(current.url, std::filesystem::path(*c.file));
    }
  }
  // A name that matches nothing is left as it was.
  EXPECT_EQ(store().string(QBKeys::toneName), "Deleted");
}

TEST_F(RingtoneTest, DeletedImportFallsBackToOpening) {
  const std::string file = ICFileManager::shared().ringtonesDirectory() + "/Song.m4a";
  writeFile(file);
  store().setString(QBKeys::toneName, "Song");
  EXPECT_EQ(QBRingtone::current().url, std::filesystem::path(file));
  // Removing the file after the first lookup shows that current() checks the directory again on
  // each call rather than keeping the earlier match.
  std::filesystem::remove(file);
  EXPECT_EQ(QBRingtone::current().assetName, "opening");
}

TEST_F(RingtoneTest, ImportedListsEveryEntry) {
  const std::string ringtones = ICFileManager::shared().ringtonesDirectory();
  writeFile(ringtones + "/a.m4a");
  // A dot-named file counts like any other entry, so imported() does no filtering by name.
  writeFile(ringtones + "/.hidden");
  EXPECT_EQ(QBRingtone::imported().size(), 2u);
}
