/*
 * Checks how the current voice and video messages are read from and written to the preferences
 * store, and how video records compare and make thumbnails. The voice message rests on a single
 * stored path. The video message combines three keys: a built-in flag, a built-in index and a file
 * path, and the case table shows which combination wins. Writes go through setCurrentPath and
 * setCurrent and reads through current(), with the raw keys inspected in between to pin what is
 * stored.
 */
#include <gtest/gtest.h>

#include "kit/foundation/Console.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Strings.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBVideoMessage.h"
#include "model/QBVoiceMessage.h"
#include "tests/model/ModelFixture.h"

using MessagesTest = ModelTest;

TEST_F(MessagesTest, VoiceMessageNoneUnlessAPathIsStored) {
  auto none = QBVoiceMessage::current();
  EXPECT_TRUE(none.isNone);
  // With nothing stored the path is empty and the title is the localised none text.
  EXPECT_EQ(none.filePath, "");
  EXPECT_EQ(none.title(), kit::L("t_none"));

  // An empty stored string counts as no message, the same as an absent key.
  store().setString(QBKeys::voiceMessagePath, "");
  EXPECT_TRUE(QBVoiceMessage::current().isNone);

  QBVoiceMessage::setCurrentPath("/somewhere/vm/Mum.m4a");
  auto mum = QBVoiceMessage::current();
  EXPECT_FALSE(mum.isNone);
  EXPECT_EQ(mum.filePath, "/somewhere/vm/Mum.m4a");  // existence is not checked
  // The title is the file name without folder or extension.
  EXPECT_EQ(mum.title(), "Mum");

  // Passing nullopt removes the key outright instead of storing an empty string.
  QBVoiceMessage::setCurrentPath(std::nullopt);
  EXPECT_FALSE(store().contains(QBKeys::voiceMessagePath));
  EXPECT_TRUE(QBVoiceMessage::current().isNone);
}

TEST_F(MessagesTest, VideoMessageCurrentRules) {
  struct Case {
    std::optional<bool> isDefault;
    std::optional<std::int64_t> index;
    std::optional<std::string> path;
    bool expectBuiltIn;
    int expectIndex;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, true, 0},
      {false, std::nullopt, std::nullopt, true, 0},
      {false, std::nullopt, "", true, 0},
      {true, std::nullopt, std::nullopt, true, 0},
      {true, 1, "Party.mov", true, 1},
      {false, -1, "Party.mov", false, -1},
  };
  // Each case starts with all three keys removed, so values from the previous case cannot leak in.
  for (const auto& c : cases) {
    for (auto key : {QBKeys::videoMessageIsDefault, QBKeys::videoMessageDefaultIndex,
                     QBKeys::videoMessagePath}) {
      store().remove(key);
    }
    if (c.isDefault) store().setBoolean(QBKeys::videoMessageIsDefault, *c.isDefault);
    if (c.index) store().setInteger(QBKeys::videoMessageDefaultIndex, *c.index);
    if (c.path) store().setString(QBKeys::videoMessagePath, *c.path);
    // Traced through the table: the flag true with no index still gives built-in 0, and the flag
    // true with index 1 and a path keeps built-in 1. Only the flag false with index -1 and a
    // non-empty path yields an imported record with index -1. The flag false with an empty path or
    // no path falls back to built-in 0.
    auto current = QBVideoMessage::current();
    EXPECT_EQ(current.isDefault, c.expectBuiltIn);
    EXPECT_EQ(current.defaultIndex, c.expectIndex);
  }
}

TEST_F(MessagesTest, FreshInstallPlaysTheFirstBuiltInVideo) {
  auto current = QBVideoMessage::current();
  // A fresh install stores no keys, so the title is the localised default label followed by the
  // index counted from one.
  EXPECT_EQ(current.title(), kit::L("t_default") + " 1");
  EXPECT_EQ(current.url().filename(), "video_1.mp4");
  // builtIn(1) maps to video_2.mp4, so file names count from one while indexes count from zero.
  EXPECT_EQ(QBVideoRecord::builtIn(1).url().filename(), "video_2.mp4");
}

TEST_F(MessagesTest, ThumbnailsAreTheUprightFirstFrameOrNothingWithAConsoleLine) {
  // The built-in thumbnail comes out 720 by 1280, portrait.
  const auto builtIn = QBVideoRecord::builtIn(1).thumbnail();
  ASSERT_TRUE(builtIn);
  EXPECT_EQ(builtIn->widthPx(), 720);
  EXPECT_EQ(builtIn->heightPx(), 1280);

  // The rotated clip must give a 96 by 160 picture, which is the upright first frame.
  const auto rotated = QBVideoRecord::imported(QUIBO_TEST_DATA "/clip-rotated.mp4").thumbnail();
  ASSERT_TRUE(rotated);
  EXPECT_EQ(rotated->widthPx(), 96);
  EXPECT_EQ(rotated->heightPx(), 160);

  // Cleared first so the single expected line is the thumbnail failure, not something logged
  // earlier.
  kit::console::clearCaptured();
  EXPECT_FALSE(QBVideoRecord::imported("/nonexistent/video.mp4").thumbnail());
  const auto lines = kit::console::captured();
  ASSERT_EQ(lines.size(), 1u);
  // rfind at position 0 tests that the line starts with the error prefix.
  EXPECT_EQ(lines[0].rfind("*** Error generating thumbnail: ", 0), 0u) << lines[0];
}

TEST_F(MessagesTest, ImportedVideoStoresOnlyItsFileName) {
  const std::string folder = ICFileManager::shared().videoMessagesDirectory();
  int posts = 0;
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      "com.zembra.quibo3.voicemessage.current.didchange", [&] { ++posts; });

  // An imported record inside the video-messages folder is stored as its bare file name with index
  // -1 and the flag false, and current() rebuilds the full path from the folder.
  QBVideoMessage::setCurrent(QBVideoRecord::imported(folder + "/Party.mov"));
  EXPECT_EQ(store().string(QBKeys::videoMessagePath), "Party.mov");
  EXPECT_EQ(store().integer(QBKeys::videoMessageDefaultIndex), -1);
  EXPECT_FALSE(store().boolean(QBKeys::videoMessageIsDefault));
  auto current = QBVideoMessage::current();
  EXPECT_EQ(current.filePath, folder + "/Party.mov");
  EXPECT_EQ(current.title(), "Party");

  // Choosing the same built-in twice still posts, so the three setCurrent calls must give three
  // posts.
  QBVideoMessage::setCurrent(QBVideoRecord::builtIn(1));
  QBVideoMessage::setCurrent(QBVideoRecord::builtIn(1));
  kit::NotificationCenter::defaultCenter().removeObserver(token);
  EXPECT_EQ(posts, 3);
  // Choosing a built-in deletes the stored path key.
  EXPECT_FALSE(store().contains(QBKeys::videoMessagePath));
  EXPECT_EQ(QBVideoMessage::current(), QBVideoRecord::builtIn(1));
}

TEST_F(MessagesTest, VideoRecordEquality) {
  // Builds a record that is not built in and differs from others only by filePath.
  auto imported = [](std::optional<std::string> path) {
    QBVideoRecord record;
    record.filePath = std::move(path);
    return record;
  };
  struct Case {
    QBVideoRecord a;
    QBVideoRecord b;
    bool equal;
  } cases[] = {
      {QBVideoRecord::builtIn(0), QBVideoRecord::builtIn(0), true},
      {QBVideoRecord::builtIn(0), QBVideoRecord::builtIn(1), false},
      {QBVideoRecord::builtIn(0), imported(""), false},  // same empty path, but one is built in
      {imported("/v/a.mov"), imported("/v/a.mov"), true},
      {imported("/v/a.mov"), imported("/v/b.mov"), false},
      {imported(std::nullopt), imported(std::nullopt), true},
      {imported(std::nullopt), imported("/v/a.mov"), false},
  };
  for (const auto& c : cases) {
    // Both orders are compared so equality must hold symmetrically in every case.
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
  }
}
