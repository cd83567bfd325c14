/*
 * Checks the console log capture: lines are kept in order and byte for byte, and whole under
 * concurrent writers. Only the newest 10000 are retained, and fatal prints a prefixed line and
 * exits with status 1.
 */
#include "kit/foundation/Console.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

class ConsoleTest : public testing::Test {
 protected:
  // The captured lines are reached through free functions and not a fixture member, so each test
  // empties them first.
  void SetUp() override { kit::console::clearCaptured(); }
};

TEST_F(ConsoleTest, CapturesLinesExactlyInOrder) {
  kit::console::log("failed to get directory content: No such file or directory.");
  kit::console::log("[Ads] Did prepare ");
  kit::console::log("");
  EXPECT_EQ(kit::console::captured(),
            (std::vector<std::string>{"failed to get directory content: No such file or directory.",
                                      "[Ads] Did prepare ", ""}));
  kit::console::clearCaptured();
  EXPECT_TRUE(kit::console::captured().empty());
}

TEST_F(ConsoleTest, LinesFromManyThreadsStayWhole) {
  constexpr int kThreads = 4;
  constexpr int kLinesEach = 200;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < kLinesEach; ++i) {
        kit::console::log("thread " + std::to_string(t) + " line " + std::to_string(i));
      }
    });
  }
  for (auto& thread : threads) thread.join();

  const auto lines = kit::console::captured();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLinesEach));
  std::vector<int> nextLine(kThreads, 0);
  for (const auto& line : lines) {
    // "thread " is seven characters long, so index 7 holds the thread's digit; this works only
    // while kThreads stays at ten or below.
    const int thread = line[7] - '0';
    // Each thread's own lines must appear in its order and unbroken, while lines from different
    // threads may interleave.
    ASSERT_EQ(line,
              "thread " + std::to_string(thread) + " line " + std::to_string(nextLine[thread]++));
  }
}

TEST_F(ConsoleTest, KeepsOnlyTheNewestLines) {
  // 10005 lines into a 10000-line store drops the oldest five, "0" to "4", so "5" comes first.
  for (int i = 0; i < 10005; ++i) kit::console::log(std::to_string(i));
  const auto lines = kit::console::captured();
  ASSERT_EQ(lines.size(), 10000u);
  EXPECT_EQ(lines.front(), "5");
  EXPECT_EQ(lines.back(), "10004");
}

TEST(ConsoleDeathTest, FatalLogsAndExitsWithStatusOne) {
  // EXPECT_EXIT matches this text as a regular expression against what the child writes to stderr.
  EXPECT_EXIT(kit::console::fatal("missing scene QBCallVC"), testing::ExitedWithCode(1),
              "fatal: missing scene QBCallVC\n");
}

}  // namespace
