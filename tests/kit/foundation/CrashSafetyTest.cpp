// Kills a process with SIGKILL at random moments while it replaces the preferences and a
// saved file, hundreds of times: each file must then hold one whole version, the one
// before or the one being written, never a mix and never nothing.
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/foundation/FileSystem.h"
#include "tests/support/CrashSafetyContent.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {
namespace fsys = std::filesystem;

pid_t startWriter(const fsys::path& folder) {
  const std::string program = QUIBO_CRASH_WRITER;
  const std::string argument = folder.string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  pid_t pid = -1;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  return pid;
}

// The generation the preferences hold (0 before the first write); fails on a torn file.
std::int64_t preferencesGeneration(const fsys::path& file) {
  if (!fsys::exists(file)) return 0;
  const auto text = kit::fs::readText(file);
  EXPECT_TRUE(text.has_value());
  const auto values = nlohmann::json::parse(text.value_or(""), nullptr, false);
  EXPECT_TRUE(values.is_object()) << "torn preferences:\n" << text.value_or("");
  if (!values.is_object()) return -1;
  const std::int64_t generation = values.value("generation", std::int64_t{-1});
  EXPECT_EQ(values.value("text", std::string()), crash_safety::preferenceText(generation))
      << "generation " << generation;
  return generation;
}

// The generation the saved file holds (0 before the first write); fails on a torn file.
std::int64_t savedGeneration(const fsys::path& file) {
  if (!fsys::exists(file)) return 0;
  const std::string text = kit::fs::readText(file).value_or("");
  const std::string_view header = "generation ";
  const std::int64_t generation =
      text.starts_with(header) ? std::atoll(text.c_str() + header.size()) : -1;
  EXPECT_TRUE(text == crash_safety::savedFile(generation))
      << "torn saved file: " << text.size() << " bytes, starting " << text.substr(0, 40);
  return generation;
}

// The file's inode, which every atomic replace changes; 0 while there is none.
ino_t inodeOf(const fsys::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Waits (at most ten seconds) until `file` has been replaced since it had `inode`, so that
// a kill lands inside the writer's loop however slowly the machine starts it.
bool waitForReplace(const fsys::path& file, ino_t inode) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (inodeOf(file) == inode) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return true;
}

TEST(CrashSafetyTest, FilesHoldOneWholeVersionAfterSigkillAtAnyMoment) {
  test_support::TempDir dir;
  const fsys::path preferences = dir.path() / "preferences.json";
  const fsys::path saved = dir.path() / "saved.txt";
  std::mt19937 random(20261216);  // fixed, so a failure repeats
  std::uniform_int_distribution<int> lifeMicroseconds(0, 10000);

  std::int64_t lastPreferences = 0;
  std::int64_t lastSaved = 0;
  for (int round = 0; round < 300 && !HasFailure(); ++round) {
    const ino_t before = inodeOf(preferences);
    const pid_t writer = startWriter(dir.path());
    ASSERT_GT(writer, 0);
    const bool wrote = waitForReplace(preferences, before);
    std::this_thread::sleep_for(std::chrono::microseconds(lifeMicroseconds(random)));
    ::kill(writer, SIGKILL);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;
    ASSERT_TRUE(wrote) << "the writer stored nothing in ten seconds";

    // Whole versions, and never an older one than before: the new one or the old one.
    const std::int64_t preferencesNow = preferencesGeneration(preferences);
    const std::int64_t savedNow = savedGeneration(saved);
    EXPECT_GE(preferencesNow, lastPreferences) << "round " << round;
    EXPECT_GE(savedNow, lastSaved) << "round " << round;
    lastPreferences = preferencesNow;
    lastSaved = savedNow;
  }
  // Every round stored the preferences at least once before its kill.
  EXPECT_GE(lastPreferences, 300);
  // The killed writers' temporary files go at the next start, and only they.
  kit::fs::sweepStaleTemporaries(dir.path());
  for (const auto& entry : fsys::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(preferencesGeneration(preferences), lastPreferences);
  // A torn file seen by the writer itself would have been set aside as corrupt.
  for (const auto& entry : fsys::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
        << entry.path();
  }
}

}  // namespace
