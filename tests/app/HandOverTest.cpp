// `quibo URL` run as a program: it hands the URL to a running instance (here, a listener
// in the test process over the same data folder) or starts with it itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/SingleInstance.h"
#include "shell/QBURLCommand.h"
#include "tests/support/TempDir.h"

namespace {

struct ProgramRun {
  int status = -1;
  std::string output;
};

class HandOverTest : public testing::Test {
 protected:
  void SetUp() override {
    previousRoot_ = kit::paths::overrideRoot();
    kit::paths::setOverrideRoot(dir_.path());
  }
  void TearDown() override {
    if (previousRoot_) kit::paths::setOverrideRoot(*previousRoot_);
  }

  // Runs quibo over the test's data folder; the arguments are plain ASCII without quotes.
  ProgramRun quibo(const std::string& arguments) {
    const std::string command = std::string(QUIBO_BINARY) + " --data-dir '" +
                                dir_.path().string() + "' " + arguments + " 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe)) run.output += buffer;
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }

  void listenAndCollect(kit::SingleInstance& instance) {
    instance.listen([this](const std::string& line) { lines_.push_back(line); },
                    [](std::string_view line) { return QBURLCommand::checkURLLine(line); });
  }

  test_support::TempDir dir_;
  std::optional<std::filesystem::path> previousRoot_;
  std::vector<std::string> lines_;
};

TEST_F(HandOverTest, AURLGoesToTheRunningInstance) {
  kit::SingleInstance running;
  listenAndCollect(running);
  ASSERT_TRUE(running.isListening());
  const ProgramRun run = quibo("'zquibo3://call?schedule=10'");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("running Quibo"), std::string::npos) << run.output;
  kit::RunLoop::main().runDue();
  EXPECT_EQ(lines_, (std::vector<std::string>{"zquibo3://call?schedule=10"}));
}

TEST_F(HandOverTest, WithoutARunningInstanceQuiboStartsWithTheURL) {
  // Headless, so that no display is needed: the call screen is on top once the launch
  // cross-fade and the presentation are over.
  const auto script = dir_.path() / "look.quibo";
  const auto tree = dir_.path() / "tree.json";
  std::FILE* file = std::fopen(script.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fprintf(file, "advance 1\ntree %s\n", tree.c_str());
  std::fclose(file);
  const ProgramRun run =
      quibo("--headless --script '" + script.string() + "' 'zquibo3://call?schedule=10'");
  EXPECT_EQ(run.status, 0) << run.output;
  std::FILE* dump = std::fopen(tree.c_str(), "r");
  ASSERT_NE(dump, nullptr) << run.output;
  std::string json;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof(buffer), dump)) json.append(buffer, n);
  std::fclose(dump);
  EXPECT_NE(json.find("\"labelCaller\""), std::string::npos);
}

TEST_F(HandOverTest, ABadURLNeverLeavesTheCommandLine) {
  kit::SingleInstance running;
  listenAndCollect(running);
  const ProgramRun run = quibo("'https://example.com/?schedule=1'");
  EXPECT_EQ(run.status, 2) << run.output;
  EXPECT_NE(run.output.find("not a zquibo3 URL"), std::string::npos) << run.output;
  kit::RunLoop::main().runDue();
  EXPECT_TRUE(lines_.empty());
}

}  // namespace
