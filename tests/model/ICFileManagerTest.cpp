/*
 * Checks the shared ICFileManager against the fresh install that ModelTest sets up. It covers
 * where the four media folders sit under the data directory and how they come back when removed.
 * It also covers how listing reports hidden entries and missing folders, and how save, move,
 * rename and delete treat clashes and unsafe names. Each test reaches the singleton through
 * files() and checks the disk through std::filesystem and contents(), not only the returned
 * values. Failures are expected as an error in the result and, where stated, as a console line
 * with a fixed prefix.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "kit/foundation/FileSystem.h"
#include "model/ICFileManager.h"
#include "tests/model/ModelFixture.h"

namespace fs = std::filesystem;

class FileManagerTest : public ModelTest {
 protected:
  // Always the shared instance, so a clean data folder comes from ModelTest's fresh install rather
  // than from a new manager.
  ICFileManager& files() { return ICFileManager::shared(); }
  // Copies the characters byte for byte, the form saveFile takes for file data.
  static std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
  }
  static std::string contents(const std::string& path) {
    // A missing file gives a readable placeholder that fails the comparison, instead of a throw on
    // an empty optional.
    return kit::fs::readText(path).value_or("<missing>");
  }
};

TEST_F(FileManagerTest, FoldersAreCreatedOnDemandInTheirRoots) {
  const fs::path data = kit::paths::dataDirectory();
  struct Case {
    std::string path;
    fs::path expected;
  } cases[] = {
      {files().wallpapersDirectory(), data / "group" / "call_wallpapers"},
      {files().ringtonesDirectory(), data / "group" / "ringtones"},
      {files().voiceMessagesDirectory(), data / "group" / "vm"},
      {files().videoMessagesDirectory(), data / "Documents" / "videom"},
  };
  // Each folder must resolve to its exact path and also exist once its getter has been called.
  for (const auto& c : cases) {
    EXPECT_EQ(fs::path(c.path), c.expected);
    EXPECT_TRUE(fs::is_directory(c.path)) << c.path;
  }
  // Removed behind the app's back, a folder comes back on the next ask.
  fs::remove_all(cases[2].expected);
  // The getter is called again here, not cases[2].path, since only a fresh call can recreate the
  // removed folder.
  EXPECT_TRUE(fs::is_directory(files().voiceMessagesDirectory()));
}

TEST_F(FileManagerTest, ListingIncludesHiddenFilesAndFolders) {
  const std::string vm = files().voiceMessagesDirectory();
  // An ordinary file, a dot file and a subfolder cover the three kinds of entry a listing must
  // report.
  writeFile(vm + "/Mum.m4a");
  writeFile(vm + "/.hidden");
  fs::create_directory(vm + "/sub");
  auto listed = files().contentsOfDirectory(vm);
  // Sorted first because listing order is not what is checked; each entry is a full path, not a
  // bare name.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{vm + "/.hidden", vm + "/Mum.m4a", vm + "/sub"}));
  EXPECT_FALSE(files().contentsOfDirectory().empty());  // the container root holds the folders
}

TEST_F(FileManagerTest, ListingAMissingFolderIsEmptyWithOneConsoleLine) {
  // A missing folder yields an empty list rather than an error value, so the console line is the
  // only sign of failure.
  EXPECT_TRUE(files().contentsOfDirectory(files().containerURL() + "/nowhere").empty());
  EXPECT_TRUE(consoleHasLineStartingWith("failed to get directory content: "));
}

TEST_F(FileManagerTest, SaveReplacesTheExistingFile) {
  const std::string folder = files().wallpapersDirectory();
  // Saving one name twice into one folder must land on one path holding the second bytes, so save
  // overwrites instead of picking a new name.
  auto first = files().saveFile(bytes("one"), "call.png", folder);
  auto second = files().saveFile(bytes("two"), "call.png", folder);
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*first.path, *second.path);
  EXPECT_EQ(contents(*second.path), "two");
}

TEST_F(FileManagerTest, SaveRefusesNamesThatLeaveTheFolder) {
  // Each name climbs out, is empty, names the parent itself or nests a folder; all four must be
  // refused with an error.
  for (const char* name : {"../escape.png", "", "..", "a/b.png"}) {
    auto result = files().saveFile(bytes("x"), name, files().wallpapersDirectory());
    EXPECT_FALSE(result.ok()) << name;
    EXPECT_TRUE(result.error.has_value()) << name;
  }
  // Confirms the climbing name left no file at the container root.
  EXPECT_FALSE(fs::exists(files().containerURL() + "/escape.png"));
}

TEST_F(FileManagerTest, MoveNeverReplacesAnExistingFile) {
  const std::string vm = files().voiceMessagesDirectory();
  const std::string incoming = files().containerURL() + "/Recording.m4a";
  // The source sits at the container root while the destination folder already holds a file of the
  // same name with other bytes.
  writeFile(incoming, "new");
  writeFile(vm + "/Recording.m4a", "old");

  // moveFile takes a destination folder and keeps the source's file name.
  auto refused = files().moveFile(incoming, vm);
  EXPECT_FALSE(refused.ok());
  ASSERT_TRUE(refused.error.has_value());
  EXPECT_NE(refused.error->find("already exists"), std::string::npos) << *refused.error;
  EXPECT_TRUE(consoleHasLineStartingWith("Move: "));
  // After the refusal both files keep their bytes, so nothing is touched before the clash is
  // found.
  EXPECT_EQ(contents(incoming), "new");
  EXPECT_EQ(contents(vm + "/Recording.m4a"), "old");

  // Once the clash is gone the same call succeeds, returns the new path and removes the source, so
  // a move is not a copy.
  fs::remove(vm + "/Recording.m4a");
  auto moved = files().moveFile(incoming, vm);
  ASSERT_TRUE(moved.ok());
  EXPECT_EQ(*moved.path, vm + "/Recording.m4a");
  EXPECT_FALSE(fs::exists(incoming));
}

TEST_F(FileManagerTest, RenameKeepsTheFolderAndNeverReplaces) {
  const std::string vm = files().voiceMessagesDirectory();
  writeFile(vm + "/rec-1.m4a", "voice");
  writeFile(vm + "/Taken.m4a", "other");

  // renameFile takes a bare name and an extension and keeps the folder: rec-1.m4a with Mum and m4a
  // becomes Mum.m4a beside it.
  auto renamed = files().renameFile(vm + "/rec-1.m4a", "Mum", "m4a");
  ASSERT_TRUE(renamed.ok());
  EXPECT_EQ(*renamed.path, vm + "/Mum.m4a");
  EXPECT_EQ(contents(vm + "/Mum.m4a"), "voice");

  // Renaming onto an existing Taken.m4a must fail and leave both files' bytes as they were.
  auto clash = files().renameFile(vm + "/Mum.m4a", "Taken", "m4a");
  EXPECT_FALSE(clash.ok());
  EXPECT_EQ(contents(vm + "/Mum.m4a"), "voice");
  EXPECT_EQ(contents(vm + "/Taken.m4a"), "other");
}

TEST_F(FileManagerTest, RenameRefusesUnsafeNames) {
  const std::string vm = files().voiceMessagesDirectory();
  writeFile(vm + "/rec.m4a");
  // Empty, slash-bearing, climbing, hidden, parent and control-character names are each refused
  // with an error.
  for (const char* name :
       {"", "/", "a/b", "../../up", ".hidden", "..", "line\nbreak", "tab\there"}) {
    auto result = files().renameFile(vm + "/rec.m4a", name, "m4a");
    EXPECT_FALSE(result.ok()) << name;
    EXPECT_TRUE(result.error.has_value()) << name;
  }
  // The extension is checked too: a slash in it is refused just as one in the name.
  EXPECT_FALSE(files().renameFile(vm + "/rec.m4a", "ok", "m/4a").ok());
  // None of the refused renames moved the file.
  EXPECT_TRUE(fs::exists(vm + "/rec.m4a"));
  // Ordinary names with spaces, dots inside and other scripts are fine.
  EXPECT_TRUE(files().renameFile(vm + "/rec.m4a", "Мама v1.2", "m4a").ok());
}

TEST_F(FileManagerTest, DeleteReportsAMissingFile) {
  const std::string vm = files().voiceMessagesDirectory();
  writeFile(vm + "/gone.m4a");
  // deleteFile returns an optional error, so no value means the first delete worked.
  EXPECT_FALSE(files().deleteFile(vm + "/gone.m4a").has_value());
  EXPECT_FALSE(fs::exists(vm + "/gone.m4a"));
  // A second delete of the same path reports an error and logs a line with the Delete prefix.
  auto error = files().deleteFile(vm + "/gone.m4a");
  EXPECT_TRUE(error.has_value());
  EXPECT_TRUE(consoleHasLineStartingWith("Delete: "));
}
