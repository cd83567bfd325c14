// The launcher entry's quick actions: the installed entry, the user-level copy with one
// action per preset, what each action hands over, and `quibo --list-presets`.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "model/QBPresetStore.h"
#include "shell/QBDesktopEntry.h"
#include "shell/QBURLCommand.h"
#include "tests/support/FreshInstall.h"

namespace {

namespace fs = std::filesystem;

// status stays -1 when the pipe cannot be opened or the program did not exit normally.
struct ProgramRun {
  int status = -1;
  std::string output;
};

// The command goes through the shell; "2>&1" merges error output into output. fgets reads at most
// 255 characters at a time, but appending each piece keeps the whole text.
ProgramRun run(const std::string& command) {
  ProgramRun result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[256];
  while (std::fgets(buffer, sizeof(buffer), pipe)) result.output += buffer;
  const int status = ::pclose(pipe);
  // pclose returns a wait status; the exit code is taken from it only for a normal exit.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool hasValidator() {
  // "command -v" succeeds only when the validator is on the PATH.
  return run("command -v desktop-file-validate").status == 0;
}

// The argument of each "Exec=quibo ..." line of the actions, unquoted as a launcher does:
// the quotes gone and "%%" back to "%".
std::vector<std::string> actionURLs(const std::string& entry) {
  std::vector<std::string> urls;
  // The leading newline in the pattern matches only whole lines that begin with Exec=quibo, and
  // the capture stops at the first double quote, so a URL must not contain one.
  const std::regex exec(R"(\nExec=quibo "([^"]*)\")");
  for (auto it = std::sregex_iterator(entry.begin(), entry.end(), exec);
       it != std::sregex_iterator(); ++it) {
    std::string url;
    const std::string quoted = (*it)[1];
    for (std::size_t i = 0; i < quoted.size(); ++i) {
      url += quoted[i];
      // On "%%" the first '%' is copied and the second skipped: "a%%b" becomes "a%b", and a lone
      // '%' stays as it is.
      if (quoted[i] == '%' && i + 1 < quoted.size() && quoted[i + 1] == '%') ++i;
    }
    urls.push_back(url);
  }
  return urls;
}

class QuickActionsTest : public testing::Test {
 protected:
  test_support::FreshInstall install_;

  // The validator needs a file, so the entry is written under the fresh install's data root; the
  // temporary ofstream is closed, and its text flushed, at the end of the statement, before the
  // validator runs.
  ProgramRun validate(const std::string& entry) {
    const fs::path file = install_.dataRoot() / "check" / QBDesktopEntry::kFileName;
    fs::create_directories(file.parent_path());
    std::ofstream(file) << entry;
    return run("desktop-file-validate '" + file.string() + "'");
  }
};

// Names with a percent sign, a backslash, a semicolon, a double quote, shell syntax and non-ASCII
// letters, each of which the entry must escape or keep intact.
const std::vector<std::string> kAwkwardNames = {"Boss calling", "Dr. Müller", "50% off",
                                                "back\\slash",  "semi;colon", "quote\"d",
                                                "$HOME `date`", "Мама"};

TEST_F(QuickActionsTest, InstalledEntryIsTheOneTheAppWouldWriteWithoutPresets) {
  // The entry shipped with the build must be exactly what the app writes for an empty preset list.
  EXPECT_EQ(kit::fs::readText(QUIBO_DESKTOP_ENTRY), QBDesktopEntry::text({}));
}

TEST_F(QuickActionsTest, EntriesValidateWithTheirActions) {
  if (!hasValidator()) GTEST_SKIP() << "desktop-file-validate is not installed";
  const ProgramRun installed =
      run(std::string("desktop-file-validate '") + QUIBO_DESKTOP_ENTRY + "'");
  EXPECT_EQ(installed.status, 0) << installed.output;
  // Empty output means the validator gave neither errors nor warnings.
  EXPECT_EQ(installed.output, "");
  const ProgramRun withPresets = validate(QBDesktopEntry::text(kAwkwardNames));
  EXPECT_EQ(withPresets.status, 0) << withPresets.output;
  EXPECT_EQ(withPresets.output, "");
}

TEST_F(QuickActionsTest, EveryActionHandsOverACallURLAndAPresetsNameComesBackWhole) {
  const std::string entry = QBDesktopEntry::text(kAwkwardNames);
  const auto urls = actionURLs(entry);
  // Two fixed actions (delays 10 and 60) come first, then one per preset; with eight names, a
  // count of 2 + kMaxPresetActions shows that presets past the cap get no action.
  ASSERT_EQ(urls.size(), 2 + QBDesktopEntry::kMaxPresetActions) << "only the first few presets";
  EXPECT_EQ(QBURLCommand::scheduleDelay(urls[0]), 10);
  EXPECT_EQ(QBURLCommand::scheduleDelay(urls[1]), 60);
  EXPECT_EQ(QBURLCommand::presetParameter(urls[0]), std::nullopt);
  // Action i belongs to name i - 2; each URL must pass the same line check a running instance
  // applies, carry the preset delay, and decode back to the exact name.
  for (std::size_t i = 2; i < urls.size(); ++i) {
    EXPECT_EQ(QBURLCommand::checkURLLine(urls[i]), std::nullopt) << urls[i];
    EXPECT_EQ(QBURLCommand::scheduleDelay(urls[i]), QBDesktopEntry::kPresetDelay) << urls[i];
    const auto parameter = QBURLCommand::presetParameter(urls[i]);
    ASSERT_TRUE(parameter) << urls[i];
    EXPECT_EQ(QBURLCommand::decodePresetName(*parameter), kAwkwardNames[i - 2]) << urls[i];
  }
  // In the C++ literal "\\\\" is two backslashes, so the Name= line must hold the backslash
  // doubled.
  EXPECT_NE(entry.find("Name=back\\\\slash\n"), std::string::npos) << "a backslash is escaped";
}

TEST_F(QuickActionsTest, UserCopyFollowsThePresetsAndIsRemovedWithTheLast) {
  const fs::path copy = QBDesktopEntry::userCopyPath();
  EXPECT_EQ(copy, install_.dataRoot() / "data" / "applications" / QBDesktopEntry::kFileName);

  // refreshUserCopy returns no message on success and rewrites the copy each time the preset list
  // changes.
  ASSERT_EQ(QBDesktopEntry::refreshUserCopy({"Boss"}), std::nullopt);
  EXPECT_EQ(kit::fs::readText(copy), QBDesktopEntry::text({"Boss"}));
  ASSERT_EQ(QBDesktopEntry::refreshUserCopy({"Boss", "Mum"}), std::nullopt);
  EXPECT_EQ(kit::fs::readText(copy), QBDesktopEntry::text({"Boss", "Mum"}));
  // An empty preset list deletes the copy instead of writing one without actions.
  ASSERT_EQ(QBDesktopEntry::refreshUserCopy({}), std::nullopt);
  EXPECT_FALSE(fs::exists(copy)) << "the installed entry shows again";
}

TEST_F(QuickActionsTest, AUserCopyTheAppDidNotWriteIsLeftAlone) {
  const fs::path copy = QBDesktopEntry::userCopyPath();
  fs::create_directories(copy.parent_path());
  const std::string own = "[Desktop Entry]\nType=Application\nName=My Quibo\nExec=quibo\n";
  std::ofstream(copy) << own;

  // A copy that does not match what the app writes is refused with a message, whether the call
  // would rewrite it or delete it, and its text stays unchanged.
  EXPECT_NE(QBDesktopEntry::refreshUserCopy({"Boss"}), std::nullopt);
  EXPECT_NE(QBDesktopEntry::refreshUserCopy({}), std::nullopt);
  EXPECT_EQ(kit::fs::readText(copy), own);
}

TEST_F(QuickActionsTest, ListPresetsPrintsTheNamesOneALine) {
  // The presets are saved out of order; the listing below comes back sorted, one name a line, with
  // the non-ASCII name kept whole.
  for (const char* name : {"Mum", "Boss calling", "Dr. Müller"}) {
    ASSERT_EQ(QBPresetStore::save(name), std::nullopt);
  }
  const std::string quibo =
      std::string(QUIBO_BINARY) + " --data-dir '" + install_.dataRoot().string() + "'";
  const ProgramRun listed = run(quibo + " --list-presets");
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.output, "Boss calling\nDr. Müller\nMum\n");

  // --list-presets with any other option is refused with exit status 2.
  const ProgramRun refused = run(quibo + " --list-presets --headless");
  EXPECT_EQ(refused.status, 2) << refused.output;
}

}  // namespace
