/*
 * Checks kit::fs: atomic writes that replace a file without leftovers and keep its permissions,
 * byte-exact reads, errors returned as system texts, and file-name validation. It also covers
 * parent-folder creation and sweeping of temporary files left by writers that have exited. Failed
 * writes must leave the old file and the folder unchanged. Each fixture test works in its own
 * temporary folder.
 */
#include "kit/foundation/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {
namespace fsys = std::filesystem;

// The order of directory_iterator is unspecified, so callers compare this only against
// single-entry lists.
std::vector<std::string> entriesOf(const fsys::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fsys::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

class FileSystemTest : public testing::Test {
 protected:
  test_support::TempDir dir_;
};

TEST_F(FileSystemTest, WriteAtomicallyCreatesAndReplacesWithoutLeftovers) {
  const fsys::path file = dir_.path() / "call.png";
  ASSERT_EQ(kit::fs::writeAtomically(file, std::string_view("first")), std::nullopt);
  ASSERT_EQ(kit::fs::writeAtomically(file, std::string_view("second, longer")), std::nullopt);
  EXPECT_EQ(kit::fs::readText(file), "second, longer");
  // After two replacements only the target remains, so no temporary file is left beside it.
  EXPECT_EQ(entriesOf(dir_.path()), std::vector<std::string>{"call.png"});
}

TEST_F(FileSystemTest, ReplacedFileKeepsItsPermissions) {
  const fsys::path file = dir_.path() / "private.json";
  ASSERT_EQ(kit::fs::writeAtomically(file, std::string_view("{}")), std::nullopt);
  fsys::permissions(file, fsys::perms::owner_read | fsys::perms::owner_write);
  ASSERT_EQ(kit::fs::writeAtomically(file, std::string_view("{\"a\":1}")), std::nullopt);
  // The replacement keeps the owner-only mode set between the two writes instead of getting a
  // fresh default mode.
  EXPECT_EQ(fsys::status(file).permissions(), fsys::perms::owner_read | fsys::perms::owner_write);
}

TEST_F(FileSystemTest, BytesRoundTripIncludingZeros) {
  const std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', 0, 0xFF, 0, '\n'};
  const fsys::path file = dir_.path() / "image.bin";
  ASSERT_EQ(kit::fs::writeAtomically(file, bytes), std::nullopt);
  EXPECT_EQ(kit::fs::readBytes(file), bytes);
  // readText returns all eight bytes, so it does not stop at the embedded zeros.
  EXPECT_EQ(kit::fs::readText(file)->size(), bytes.size());
}

TEST_F(FileSystemTest, FailuresAreErrorTexts) {
  EXPECT_EQ(kit::fs::writeAtomically(dir_.path() / "missing/file", std::string_view("x")),
            "No such file or directory");
  EXPECT_EQ(kit::fs::readBytes(dir_.path() / "missing"), std::nullopt);
  // Reading a folder yields nullopt rather than an error text.
  EXPECT_EQ(kit::fs::readText(dir_.path()), std::nullopt);  // a folder is not a file
}

TEST_F(FileSystemTest, FailedWriteLeavesOldFileIntact) {
  const fsys::path file = dir_.path() / "keep.txt";
  ASSERT_EQ(kit::fs::writeAtomically(file, std::string_view("old")), std::nullopt);
  // A read-and-execute-only folder stops creating the temporary file beside the target; the mode
  // is restored before any check so the temporary folder can still be removed.
  fsys::permissions(dir_.path(), fsys::perms::owner_read | fsys::perms::owner_exec);
  auto error = kit::fs::writeAtomically(file, std::string_view("new"));
  fsys::permissions(dir_.path(), fsys::perms::owner_all);
  // Root ignores the folder's mode, so the write succeeds and the test cannot observe the failure.
  if (!error) GTEST_SKIP() << "a read-only folder does not stop this user (root)";
  EXPECT_EQ(*error, "Permission denied");
  EXPECT_EQ(kit::fs::readText(file), "old");
  EXPECT_EQ(entriesOf(dir_.path()), std::vector<std::string>{"keep.txt"});
}

TEST_F(FileSystemTest, FailedReplaceRemovesItsTemporaryFile) {
  // Replacing a folder fails even for root, so this runs everywhere.
  fsys::create_directories(dir_.path() / "taken/inside");
  // The rename over a non-empty folder fails, and the temporary written before it must be removed.
  EXPECT_EQ(kit::fs::writeAtomically(dir_.path() / "taken", std::string_view("x")),
            "Is a directory");
  EXPECT_EQ(entriesOf(dir_.path()), std::vector<std::string>{"taken"});
  EXPECT_TRUE(fsys::is_directory(dir_.path() / "taken/inside"));
}

struct NameCase {
  std::string name;
  std::optional<std::string> error;
};

TEST(CheckFileNameTest, RefusesNamesThatAreNotPlainFileNames) {
  const std::vector<NameCase> cases = {
      {"Mum", std::nullopt},
      {"Party.mov", std::nullopt},
      {"Zoë’s call 😀.m4a", std::nullopt},
      {"a..b", std::nullopt},
      {"trailing.", std::nullopt},
      {"", "The name is empty."},
      {"/", "A name cannot contain \u201c/\u201d."},
      {"a/b", "A name cannot contain \u201c/\u201d."},
      {"../etc", "A name cannot contain \u201c/\u201d."},
      {".", "A name cannot be \u201c.\u201d or \u201c..\u201d."},
      {"..", "A name cannot be \u201c.\u201d or \u201c..\u201d."},
      {".hidden", "A name cannot start with \u201c.\u201d."},
      {"line\nbreak", "A name cannot contain control characters."},
      {"tab\there", "A name cannot contain control characters."},
      {std::string("nul\0byte", 8), "A name cannot contain control characters."},
      {"del\x7F", "A name cannot contain control characters."},
  };
  for (const auto& [name, error] : cases) {
    EXPECT_EQ(kit::fs::checkFileName(name), error) << "name: " << name;
  }
}

TEST(DescribeErrnoTest, GivesTheSystemDescription) {
  EXPECT_EQ(kit::fs::describeErrno(ENOENT), "No such file or directory");
  EXPECT_EQ(kit::fs::describeErrno(EACCES), "Permission denied");
  // Even an unknown error number gets some description text.
  EXPECT_FALSE(kit::fs::describeErrno(99999).empty());
}

TEST_F(FileSystemTest, CreateParentFoldersMakesWhatIsMissingAndSaysWhyItCannot) {
  // A bare name has no parent folder, so there is nothing to create and no error.
  EXPECT_EQ(kit::fs::createParentFolders("bare-name.txt"), std::nullopt);
  const auto nested = dir_.path() / "a" / "b" / "file.json";
  EXPECT_EQ(kit::fs::createParentFolders(nested), std::nullopt);
  EXPECT_TRUE(std::filesystem::is_directory(nested.parent_path()));
  EXPECT_EQ(kit::fs::createParentFolders(nested), std::nullopt);  // already there

  ASSERT_EQ(kit::fs::writeAtomically(dir_.path() / "plain", std::string_view("x")), std::nullopt);
  // "plain" is a file, so no folder can be made beneath it and an error mentioning "cannot create"
  // comes back.
  const auto error = kit::fs::createParentFolders(dir_.path() / "plain" / "c" / "file.json");
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("cannot create"), std::string::npos) << *error;
}

}  // namespace

namespace {

TEST_F(FileSystemTest, SweepRemovesOnlyTheTemporariesOfWritersThatAreGone) {
  const std::string live = std::to_string(::getpid());
  // A pid no running process can have, so its temporaries count as abandoned.
  const std::string gone = "999999999";  // above any pid the kernel hands out
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {".preferences.json.tmp-" + gone + "-3", true},
      {"sub/.call.png.tmp-" + gone + "-12", true},      // folders below too
      {".preferences.json.tmp-" + live + "-4", false},  // a writer at work
      {"preferences.json", false},
      {"notes.tmp-" + gone + "-1", false},  // not hidden: not one of ours
      {".x.tmp-" + gone, false},            // no counter
      {".x.tmp-abc-1", false},
      {".x.tmp-" + gone + "-1b", false},
  };
  for (const Case& c : cases) {
    fsys::create_directories((dir_.path() / c.name).parent_path());
    std::ofstream(dir_.path() / c.name) << "x";
  }
  EXPECT_EQ(kit::fs::sweepStaleTemporaries(dir_.path()), 2u);
  for (const Case& c : cases) {
    EXPECT_EQ(fsys::exists(dir_.path() / c.name), !c.removed) << c.name;
  }
  // A folder that does not exist sweeps nothing and reports zero.
  EXPECT_EQ(kit::fs::sweepStaleTemporaries(dir_.path() / "missing"), 0u);
}

}  // namespace
