/*
 * Tests a key-value store saved as one JSON object in a file. Typed getters treat absent or
 * mistyped values as nothing, false or zero. Writes create the folder lazily and leave only the
 * file and a lock beside it. Corrupt files are moved aside with one console line, and several
 * stores on one file merge their keys instead of overwriting each other. Each test checks the file
 * directly through onDisk and checks console output through the captured lines, which SetUp clears
 * so counts start at zero.
 */
#include "kit/foundation/Preferences.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "tests/support/TempDir.h"

namespace {
namespace fsys = std::filesystem;
using nlohmann::json;

// Sorting makes comparisons against an expected vector independent of directory iteration order.
std::vector<std::string> entriesOf(const fsys::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fsys::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A store over a file in a fresh folder that does not exist yet.
class PreferencesTest : public testing::Test {
 protected:
  // Captured console lines outlive a single test, so clearing them here lets each test count only
  // its own messages.
  void SetUp() override { kit::console::clearCaptured(); }

  fsys::path folder() const { return dir_.path() / "config"; }
  fsys::path file() const { return folder() / "preferences.json"; }
  // Writes text verbatim, bypassing the store, so tests can plant malformed or mistyped content
  // the store would never write itself.
  void writeRaw(const std::string& text) {
    fsys::create_directories(folder());
    std::ofstream(file()) << text;
  }
  // Dereferences readText's result, so call this only once the file exists.
  json onDisk() const { return json::parse(*kit::fs::readText(file())); }

  test_support::TempDir dir_;
};

// Reading an absent key must not touch the file system; the last check confirms the config folder
// was never created.
TEST_F(PreferencesTest, AbsentKeysReadAsNothingFalseAndZero) {
  kit::Preferences store(file());
  EXPECT_EQ(store.string("com.zembra.quibo3.contact.name"), std::nullopt);
  EXPECT_FALSE(store.boolean("com.zembra.quibo3.tone.vibro"));
  EXPECT_EQ(store.integer("com.zembra.quibo3.theme.current"), 0);
  EXPECT_FALSE(store.contains("com.zembra.quibo3.theme.current"));
  EXPECT_EQ(store.snapshot(), json::object());
  EXPECT_FALSE(fsys::exists(folder())) << "reading must not create anything";
}

// The inner scope ends the first store before reopening, so the second store sees only what
// reached disk. Nine keys are set, "gone" is removed and "never-there" never existed, which leaves
// seven: name, empty, vibro, theme, index, big and volume.
TEST_F(PreferencesTest, ValuesRoundTripThroughTheFile) {
  {
    kit::Preferences store(file());
    store.setString("name", "Zoë 😀");
    store.setString("empty", "");
    store.setBoolean("vibro", true);
    store.setInteger("theme", 11);
    store.setInteger("index", -1);
    store.setInteger("big", std::numeric_limits<std::int64_t>::max());
    store.setObject("volume", 0.5);
    store.setInteger("gone", 3);
    store.remove("gone");
    store.remove("never-there");
  }
  EXPECT_TRUE(fsys::exists(file())) << "the folder is created on first write";
  kit::Preferences reopened(file());
  EXPECT_EQ(reopened.string("name"), "Zoë 😀");
  EXPECT_EQ(reopened.string("empty"), "");
  EXPECT_TRUE(reopened.boolean("vibro"));
  EXPECT_EQ(reopened.integer("theme"), 11);
  EXPECT_EQ(reopened.integer("index"), -1);
  EXPECT_EQ(reopened.integer("big"), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(reopened.snapshot()["volume"], 0.5);
  EXPECT_FALSE(reopened.contains("gone"));
  EXPECT_EQ(onDisk().size(), 7u);
}

// One row per stored JSON text, with what string, boolean and integer must report for it.
struct WrongTypeCase {
  std::string stored;  // the JSON value under "k"
  std::optional<std::string> string;
  bool boolean;
  std::int64_t integer;
};

// Getters are strict about JSON type: "7" quoted is a string, not an integer, and 1 is an integer,
// not true. The floats 1.0 and 2.5, and 18446744073709551615 (above the int64 range), all read as
// 0 from integer, yet contains reports every row as present.
TEST_F(PreferencesTest, ValuesOfAnotherTypeReadAsAbsent) {
  const std::vector<WrongTypeCase> cases = {
      {"\"7\"", "7", false, 0},
      {"\"true\"", "true", false, 0},
      {"7", std::nullopt, false, 7},
      {"1", std::nullopt, false, 1},
      {"true", std::nullopt, true, 0},
      {"1.0", std::nullopt, false, 0},
      {"2.5", std::nullopt, false, 0},
      {"18446744073709551615", std::nullopt, false, 0},
      {"null", std::nullopt, false, 0},
      {"[1]", std::nullopt, false, 0},
      {"{\"a\": 1}", std::nullopt, false, 0},
  };
  for (const auto& [stored, string, boolean, integer] : cases) {
    // Each row overwrites the file and opens a new store, so nothing carries over from the
    // previous row.
    writeRaw("{\"k\": " + stored + "}");
    kit::Preferences store(file());
    EXPECT_EQ(store.string("k"), string) << stored;
    EXPECT_EQ(store.boolean("k"), boolean) << stored;
    EXPECT_EQ(store.integer("k"), integer) << stored;
    EXPECT_TRUE(store.contains("k")) << stored;
  }
}

// A multi-key sequence of writes must leave no extra entries; only the data file and its lock
// remain.
TEST_F(PreferencesTest, WriteLeavesOnlyTheFileAndItsLock) {
  kit::Preferences store(file());
  store.setInteger("a", 1);
  store.setInteger("b", 2);
  EXPECT_EQ(entriesOf(folder()),
            (std::vector<std::string>{"preferences.json", "preferences.json.lock"}));
  EXPECT_EQ(onDisk(), (json{{"a", 1}, {"b", 2}}));
}

// A folder with only read and execute bits refuses new entries, so the second save fails. Root
// ignores these bits, so when the file changed anyway the test skips instead of failing.
TEST_F(PreferencesTest, FailedWriteKeepsTheOldFile) {
  kit::Preferences store(file());
  store.setString("name", "Old");
  const auto before = kit::fs::readText(file());
  fsys::permissions(folder(), fsys::perms::owner_read | fsys::perms::owner_exec);
  store.setString("name", "New");
  // Permissions are restored before any assertion so the temporary folder can still be deleted if
  // a check fails.
  fsys::permissions(folder(), fsys::perms::owner_all);
  if (kit::fs::readText(file()) != before) {
    GTEST_SKIP() << "a read-only folder does not stop this user (root)";
  }
  ASSERT_EQ(kit::console::captured().size(), 1u);
  EXPECT_NE(kit::console::captured()[0].find("cannot save"), std::string::npos);
  // The failed save keeps the new value in this store's memory, while a fresh store reads the old
  // file.
  EXPECT_EQ(store.string("name"), "New") << "the value still holds for this session";
  EXPECT_EQ(kit::Preferences(file()).string("name"), "Old");
}

TEST_F(PreferencesTest, CorruptFileIsMovedAsideWithOneConsoleLine) {
  // The last one is valid JSON, but copying or writing it would overflow the stack.
  const std::string deep = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  // None of these texts is a usable JSON object. For each one the store must start empty, log one
  // "moved aside" line and keep the exact bytes in a file named
  // preferences.json.corrupt-something. Its next write must then succeed with no further console
  // line.
  for (const std::string& text : {std::string("{\"name\": \"cut"), std::string("[1, 2]"),
                                  std::string("\"just text\""), std::string(), deep}) {
    // Wiping the folder between texts means the search below finds only this round's corrupt copy.
    fsys::remove_all(folder());
    kit::console::clearCaptured();
    writeRaw(text);

    kit::Preferences store(file());
    EXPECT_EQ(store.string("name"), std::nullopt) << text;
    ASSERT_EQ(kit::console::captured().size(), 1u) << text;
    EXPECT_NE(kit::console::captured()[0].find("moved aside"), std::string::npos);

    std::vector<std::string> names = entriesOf(folder());
    auto aside = std::find_if(names.begin(), names.end(), [](const std::string& name) {
      return name.starts_with("preferences.json.corrupt-");
    });
    ASSERT_NE(aside, names.end()) << text;
    EXPECT_EQ(kit::fs::readText(folder() / *aside), text) << "nothing is lost";

    store.setBoolean("vibro", true);
    EXPECT_EQ(onDisk(), (json{{"vibro", true}}));
    EXPECT_EQ(kit::console::captured().size(), 1u);
  }
}

// The file is corrupted behind the store's back. The next write keeps the bad file as a third
// entry and saves only "b", so the in-memory "a" is not carried over and the write starts from
// what it finds on disk.
TEST_F(PreferencesTest, CorruptFileFoundWhileWritingIsKeptToo) {
  kit::Preferences store(file());
  store.setInteger("a", 1);
  writeRaw("garbage");
  store.setInteger("b", 2);
  EXPECT_EQ(onDisk(), (json{{"b", 2}}));
  EXPECT_EQ(entriesOf(folder()).size(), 3u);  // file, lock, corrupt copy
}

// A second store picks up the first one's writes: synchronize reports true here, and later plain
// reads also see changes and removals without an explicit synchronize.
TEST_F(PreferencesTest, SecondStoreSeesWhatTheFirstWrote) {
  kit::Preferences first(file());
  kit::Preferences second(file());
  EXPECT_EQ(second.string("name"), std::nullopt);
  first.setString("name", "Alex");
  EXPECT_TRUE(second.synchronize());
  EXPECT_EQ(second.string("name"), "Alex");
  first.setString("name", "Sam");  // same size: the changed file is still noticed
  EXPECT_EQ(second.string("name"), "Sam");
  first.remove("name");
  EXPECT_FALSE(second.contains("name"));
}

// Two threads each write 40 keys through separate stores on one file. The file must end with 2 *
// 40 + 1 = 81 keys, so every write merges with the file's current content instead of replacing it
// with one store's memory.
TEST_F(PreferencesTest, TwoStoresNeverLoseEachOthersKeys) {
  kit::Preferences first(file());
  kit::Preferences second(file());
  first.setInteger("warm-up", 0);
  EXPECT_EQ(second.integer("warm-up"), 0);  // both hold the same state in memory

  constexpr int kKeysEach = 40;
  auto writer = [](kit::Preferences& store, const std::string& prefix) {
    for (int i = 0; i < kKeysEach; ++i) store.setInteger(prefix + std::to_string(i), i);
  };
  std::thread a(writer, std::ref(first), "a");
  std::thread b(writer, std::ref(second), "b");
  a.join();
  b.join();

  const json stored = onDisk();
  EXPECT_EQ(stored.size(), 2u * kKeysEach + 1);
  EXPECT_EQ(kit::Preferences(file()).integer("a39"), 39);
  EXPECT_EQ(kit::Preferences(file()).integer("b39"), 39);
}

// NaN and infinity have no JSON form. Each refused value logs one console line and leaves the
// earlier 0.25 in place.
TEST_F(PreferencesTest, NonFiniteNumbersAreRefused) {
  kit::Preferences store(file());
  store.setObject("volume", 0.25);
  store.setObject("volume", std::nan(""));
  store.setObject("volume", std::numeric_limits<double>::infinity());
  EXPECT_EQ(store.snapshot()["volume"], 0.25);
  EXPECT_EQ(kit::console::captured().size(), 2u);
}

// Several values in one write: another store sees all of them at once, keys it wrote in
// the meantime survive, and a non-finite number is left out with its console line.
TEST_F(PreferencesTest, SeveralValuesLandInOneWrite) {
  // The expected object has four keys: volume's NaN is dropped, the three other values land, and
  // second's "name" is kept.
  kit::Preferences first(file());
  kit::Preferences second(file());
  second.setString("name", "Alex");
  first.setObjects({{"vibrate", true},
                    {"tone", std::string("Opening")},
                    {"volume", std::nan("")},
                    {"setup", true}});
  const json stored = onDisk();
  EXPECT_EQ(stored,
            (json{{"name", "Alex"}, {"vibrate", true}, {"tone", "Opening"}, {"setup", true}}));
  EXPECT_EQ(second.string("tone"), "Opening");
  EXPECT_EQ(kit::console::captured().size(), 1u);
  // A write of several values leaves no extra entries in the folder.
  EXPECT_EQ(entriesOf(folder()),
            (std::vector<std::string>{"preferences.json", "preferences.json.lock"}));
}

// standard() hands out one shared instance. resetStandard rebinds it to the current data folder
// instead of replacing it, so the reference taken before the override still points at the live
// store.
TEST_F(PreferencesTest, StandardStoreFollowsTheDataFolder) {
  const auto savedRoot = kit::paths::overrideRoot();
  kit::Preferences& standard = kit::Preferences::standard();
  kit::paths::setOverrideRoot(dir_.path());
  kit::Preferences::resetStandard();
  EXPECT_EQ(&kit::Preferences::standard(), &standard) << "references stay valid";
  EXPECT_EQ(standard.file(), dir_.path() / "config/quibo3/preferences.json");
  standard.setInteger("k", 5);
  EXPECT_EQ(kit::Preferences(standard.file()).integer("k"), 5);

  // Restores the earlier root when there was one and rebinds again; the standard store then no
  // longer sees "k".
  if (savedRoot) kit::paths::setOverrideRoot(*savedRoot);
  kit::Preferences::resetStandard();
  EXPECT_FALSE(standard.contains("k"));
}

}  // namespace
