/*
 * Checks the SQLite-backed store. loadPersistentStores opens or creates the file and its metadata,
 * mainContext keeps changes pending until save writes them in one transaction, and errors come
 * back as optionals with a description and details. Each test works in its own temporary folder;
 * runSql and countRows open separate raw connections to inspect or change the file beside the
 * store.
 */
#include "kit/services/ObjectStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "tests/support/TempDir.h"

namespace {
namespace fsys = std::filesystem;

class ObjectStoreTest : public testing::Test {
 protected:
  fsys::path file() const { return dir_.path() / "data" / "Quibo3.sqlite"; }

  // A second, raw connection: what another program sees in the file.
  void runSql(const char* sql) {
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &database), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(database);
    sqlite3_close(database);
  }
  long long countRows(const char* sql) {
    sqlite3* database = nullptr;
    sqlite3_open(file().c_str(), &database);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(database, sql, -1, &statement, nullptr);
    // -1 marks a query that gave no row, distinct from a count of zero.
    const long long count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return count;
  }

  test_support::TempDir dir_;
};

TEST_F(ObjectStoreTest, NamedStoreLivesInTheDataFolder) {
  kit::ObjectStore store("Quibo3");
  EXPECT_EQ(store.name(), "Quibo3");
  // Given only a name, the store puts its file in the data directory as the name plus ".sqlite".
  EXPECT_EQ(store.file(), kit::paths::dataDirectory() / "Quibo3.sqlite");
}

TEST_F(ObjectStoreTest, LoadingCreatesTheFileWithItsMetadata) {
  kit::ObjectStore store("Quibo3", file());
  EXPECT_FALSE(store.isLoaded());
  // nullopt means success; loading creates the folder and file and writes the name and created
  // metadata.
  ASSERT_EQ(store.loadPersistentStores(), std::nullopt);
  EXPECT_TRUE(store.isLoaded());
  EXPECT_TRUE(fsys::exists(file()));
  EXPECT_EQ(store.mainContext().metadata("name"), "Quibo3");
  EXPECT_TRUE(store.mainContext().metadata("created").has_value());
  // The metadata written on creation is already saved.
  EXPECT_FALSE(store.mainContext().hasChanges()) << "a fresh store has nothing to save";
  EXPECT_EQ(store.loadPersistentStores(), std::nullopt) << "loading twice is harmless";
}

TEST_F(ObjectStoreTest, SavedChangesSurviveReopening) {
  {
    kit::ObjectStore store("Quibo3", file());
    ASSERT_EQ(store.loadPersistentStores(), std::nullopt);
    auto& context = store.mainContext();
    // Quotes and semicolons must round-trip as data, not run as SQL.
    context.setMetadata("note", "it's a \"quoted\" value; DROP TABLE metadata;");
    EXPECT_TRUE(context.hasChanges());
    EXPECT_EQ(context.metadata("note"), "it's a \"quoted\" value; DROP TABLE metadata;");
    ASSERT_EQ(context.save(), std::nullopt);
    EXPECT_FALSE(context.hasChanges());
  }
  // The first store was destroyed at the end of the block, so its connection is closed before
  // reopening.
  kit::ObjectStore reopened("Quibo3", file());
  ASSERT_EQ(reopened.loadPersistentStores(), std::nullopt);
  EXPECT_EQ(reopened.mainContext().metadata("note"), "it's a \"quoted\" value; DROP TABLE metadata;");
  EXPECT_EQ(reopened.mainContext().metadata("name"), "Quibo3");
}

TEST_F(ObjectStoreTest, SavingBeforeLoadingFailsAndKeepsTheChanges) {
  kit::ObjectStore store("Quibo3", file());
  store.mainContext().setMetadata("note", "kept");
  // Saving before loading fails, creates no file and leaves the changes pending.
  const auto error = store.mainContext().save();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->description.find("not loaded"), std::string::npos);
  EXPECT_TRUE(store.mainContext().hasChanges());
  EXPECT_FALSE(fsys::exists(file()));
}

TEST_F(ObjectStoreTest, AFailedSaveWritesNothingAndKeepsTheChangesPending) {
  kit::ObjectStore store("Quibo3", file());
  ASSERT_EQ(store.loadPersistentStores(), std::nullopt);
  // The second of the two writes fails, after the first one went through.
  runSql("CREATE TRIGGER refuse BEFORE INSERT ON metadata WHEN NEW.key = 'z-refused' "
         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END");
  store.mainContext().setMetadata("a-accepted", "1");
  store.mainContext().setMetadata("z-refused", "2");

  // Both writes share one transaction, so the trigger's abort on the second rolls back the first.
  const auto error = store.mainContext().save();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->description.find("refused by the test"), std::string::npos) << error->description;
  // details carries the SQLite result code.
  EXPECT_NE(error->details.find("code = "), std::string::npos);
  EXPECT_TRUE(store.mainContext().hasChanges());
  EXPECT_EQ(store.mainContext().metadata("a-accepted"), "1") << "pending changes stay readable";
  EXPECT_EQ(countRows("SELECT count(*) FROM metadata WHERE key = 'a-accepted'"), 0)
      << "the transaction was rolled back";

  runSql("DROP TRIGGER refuse");
  EXPECT_EQ(store.mainContext().save(), std::nullopt) << "the kept changes save later";
  // Both keys contain a dash, so a count of 2 shows both rows written on the retry.
  EXPECT_EQ(countRows("SELECT count(*) FROM metadata WHERE key LIKE '%-%'"), 2);
}

TEST_F(ObjectStoreTest, AFileThatIsNotAStoreIsReportedAndLeftAlone) {
  fsys::create_directories(file().parent_path());
  const std::string garbage(4096, 'x');
  // 4096 bytes of 'x' have no database header.
  ASSERT_EQ(kit::fs::writeAtomically(file(), garbage), std::nullopt);
  kit::ObjectStore store("Quibo3", file());
  const auto error = store.loadPersistentStores();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->description.find("not a database"), std::string::npos) << error->description;
  EXPECT_FALSE(store.isLoaded());
  // Unchanged content shows the failed load neither overwrote nor repaired the file.
  EXPECT_EQ(kit::fs::readText(file()), garbage);
}

TEST_F(ObjectStoreTest, AStoreFromANewerVersionIsRefused) {
  {
    kit::ObjectStore store("Quibo3", file());
    ASSERT_EQ(store.loadPersistentStores(), std::nullopt);
  }
  // user_version holds the schema version; 99 is above what the store writes, so the next load
  // refuses the file.
  runSql("PRAGMA user_version = 99");
  kit::ObjectStore store("Quibo3", file());
  const auto error = store.loadPersistentStores();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->description.find("newer version"), std::string::npos);
}

TEST_F(ObjectStoreTest, NamesThatCannotBeFileNamesAreRefused) {
  // Empty, parent-escaping, dot-leading and slash-containing names all fail at load, even with a
  // usable file path.
  for (const char* name : {"", "../Quibo3", ".hidden", "a/b"}) {
    kit::ObjectStore store(name, dir_.path() / "x.sqlite");
    EXPECT_TRUE(store.loadPersistentStores().has_value()) << name;
  }
}

TEST_F(ObjectStoreTest, AnUnwritableFolderIsAnError) {
  // Permission bits do not stop root, so the write could not fail there.
  if (::geteuid() == 0) GTEST_SKIP() << "root can write anywhere";
  fsys::create_directories(dir_.path() / "locked");
  ::chmod((dir_.path() / "locked").c_str(), 0500);
  kit::ObjectStore store("Quibo3", dir_.path() / "locked" / "sub" / "Quibo3.sqlite");
  EXPECT_TRUE(store.loadPersistentStores().has_value());
  ::chmod((dir_.path() / "locked").c_str(), 0700);
}

}  // namespace
