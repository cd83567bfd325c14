/*
 * Tests SingleInstance, a Unix-domain socket under the runtime directory through which a second
 * process hands one line to the running instance. The fixture points paths at a temp folder. Its
 * listen helper installs a handler that collects lines and a filter that refuses lines without the
 * expected prefix. delivered runs the main loop, because accepted lines are run there and not on
 * the listener's thread. sendRaw acts as a client that bypasses tryHandOver, so the listener's own
 * checks and its "rejected: " answers can be tested byte for byte. The remaining tests cover
 * folder and socket modes, stale sockets, a second listener and cleanup.
 */
#include "kit/services/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/foundation/Console.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "tests/support/TempDir.h"

namespace {
namespace fsys = std::filesystem;
using HandOver = kit::SingleInstance::HandOver;

// Only the permission bits, 0777, are kept. lstat reports a symbolic link's own mode rather than
// its target's, and if it fails the zeroed info yields 0.
mode_t modeOf(const fsys::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info.st_mode & 0777;
}

// A raw client: connects, sends `bytes` as they are (no newline added), returns the answer.
std::string sendRaw(const fsys::path& socketPath, const std::string& bytes) {
  // If connect fails, nothing is sent and the answer stays empty.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying at most size-1 bytes into the zeroed address keeps the path NUL-terminated.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
  std::string answer;
  // After sending, the write side is shut down so the listener sees end of input, which the "no
  // end" case depends on. The client then reads until the listener closes.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    char buffer[256];
    ssize_t count;
    while ((count = ::recv(fd, buffer, sizeof(buffer), 0)) > 0) answer.append(buffer, count);
  }
  ::close(fd);
  return answer;
}

// Each test gets its own runtime folder through the override root.
class SingleInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    // The previous override is saved so TearDown can restore it rather than clear it.
    previousRoot_ = kit::paths::overrideRoot();
    kit::paths::setOverrideRoot(dir_.path());
    kit::console::clearCaptured();
    // Drains main-loop work left by earlier tests before this test starts collecting lines.
    kit::RunLoop::main().runDue();
  }
  void TearDown() override {
    if (previousRoot_) kit::paths::setOverrideRoot(*previousRoot_);
  }

  // Listens, collecting delivered lines; only lines starting with "zquibo3:" are taken.
  void listen(kit::SingleInstance& instance) {
    // The filter returns nullopt to accept a line, or a reason the listener sends back in its
    // rejection.
    auto error = instance.listen([this](const std::string& line) { received_.push_back(line); },
                                 [](std::string_view line) -> std::optional<std::string> {
                                   if (line.starts_with("zquibo3:")) return std::nullopt;
                                   return "not a zquibo3 URL";
                                 });
    ASSERT_EQ(error, std::nullopt);
  }
  // Lines are queued on the main loop, so they appear in received_ only after runDue.
  std::vector<std::string> delivered() {
    kit::RunLoop::main().runDue();
    return received_;
  }
  bool consoleMentions(const std::string& text) const {
    for (const auto& line : kit::console::captured()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  test_support::TempDir dir_;
  std::optional<fsys::path> previousRoot_;
  std::vector<std::string> received_;
};

TEST_F(SingleInstanceTest, WithoutARunningInstanceNobodyTakesTheLine) {
  kit::SingleInstance sender;
  // With no socket to connect to, the hand-over reports kNoInstance.
  EXPECT_EQ(sender.tryHandOver("zquibo3://call?schedule=10"), HandOver::kNoInstance);
}

TEST_F(SingleInstanceTest, ALineReachesTheRunningInstanceOnTheMainLoop) {
  kit::SingleInstance running;
  listen(running);
  EXPECT_TRUE(running.isListening());
  EXPECT_EQ(running.socketPath(), kit::paths::runtimeDirectory() / "instance.socket");
  // The runtime folder must be owner-only, 0700, and the socket owner read and write, 0600.
  EXPECT_EQ(modeOf(running.socketPath().parent_path()), 0700u);
  EXPECT_EQ(modeOf(running.socketPath()), 0600u);

  kit::SingleInstance sender;
  EXPECT_EQ(sender.tryHandOver("zquibo3://call?schedule=10"), HandOver::kDelivered);
  // tryHandOver already reported kDelivered, yet the handler has not run, because it waits for the
  // main loop.
  EXPECT_TRUE(received_.empty()) << "lines run on the main loop, not the listener's thread";
  EXPECT_EQ(sender.tryHandOver("zquibo3://call?schedule=3"), HandOver::kDelivered);
  EXPECT_EQ(delivered(), (std::vector<std::string>{"zquibo3://call?schedule=10",
                                                   "zquibo3://call?schedule=3"}));
}

TEST_F(SingleInstanceTest, ALineQueuedWhenTheInstanceGoesIsDropped) {
  {
    kit::SingleInstance running;
    listen(running);
    kit::SingleInstance sender;
    ASSERT_EQ(sender.tryHandOver("zquibo3://call?schedule=10"), HandOver::kDelivered);
  }  // the handler may hold what its owner freed with the instance
  // The instance was destroyed while its line was still queued, so that queued delivery must never
  // reach the handler.
  EXPECT_TRUE(delivered().empty());
}

TEST_F(SingleInstanceTest, BadLinesAreRejectedWithAConsoleLine) {
  kit::SingleInstance running;
  listen(running);
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // Each case pairs raw bytes with a substring its rejection must contain. "too long" exceeds
  // kMaxLineLength by the prefix length. The last case has no newline at all, yet it must be
  // reported as too long rather than as having no end.
  const std::vector<Case> cases = {
      {"another scheme", "https://example.com\n", "not a zquibo3 URL"},
      {"a control character", std::string("zquibo3://call?schedule=1\x1b[2J\n"), "printable ASCII"},
      {"a carriage return", "zquibo3://call?schedule=1\r\n", "printable ASCII"},
      {"a byte above ASCII", "zquibo3://caf\xc3\xa9\n", "printable ASCII"},
      {"an empty line", "\n", "empty"},
      {"no newline", "zquibo3://call?schedule=1", "no end"},
      {"too long", "zquibo3://" + std::string(kit::SingleInstance::kMaxLineLength, 'a') + "\n",
       "longer than"},
      {"too long without newline", std::string(3 * kit::SingleInstance::kMaxLineLength, 'a'),
       "longer than"},
  };
  for (const auto& c : cases) {
    kit::console::clearCaptured();
    const std::string answer = sendRaw(running.socketPath(), c.bytes);
    // Each rejection answers with a "rejected: " line and also writes a console line.
    EXPECT_TRUE(answer.starts_with("rejected: ")) << c.what << ": " << answer;
    EXPECT_NE(answer.find(c.reason), std::string::npos) << c.what << ": " << answer;
    EXPECT_TRUE(consoleMentions("rejected a line")) << c.what;
  }
  EXPECT_TRUE(delivered().empty());

  // Only the first line of a connection counts, and the listener still serves.
  EXPECT_EQ(sendRaw(running.socketPath(), "zquibo3://a\nzquibo3://b\n"), "ok\n");
  EXPECT_EQ(delivered(), (std::vector<std::string>{"zquibo3://a"}));
}

TEST_F(SingleInstanceTest, TheSenderRefusesBadLinesItselfAndReportsRefusals) {
  kit::SingleInstance running;
  listen(running);
  kit::SingleInstance sender;
  std::string reason;
  // The first line contains a newline and is refused with a printable-ASCII reason. The second
  // reason matches the listener filter's text exactly.
  EXPECT_EQ(sender.tryHandOver("zquibo3://x\nsecond", &reason), HandOver::kRejected);
  EXPECT_NE(reason.find("printable ASCII"), std::string::npos);
  EXPECT_EQ(sender.tryHandOver("mailto:someone", &reason), HandOver::kRejected);
  EXPECT_EQ(reason, "not a zquibo3 URL");
  EXPECT_TRUE(delivered().empty());
}

TEST_F(SingleInstanceTest, ASecondListenerIsRefusedWhileTheFirstLives) {
  kit::SingleInstance first;
  listen(first);
  kit::SingleInstance second;
  // A listen without a filter still fails while the first listener holds the socket.
  const auto error = second.listen([](const std::string&) {});
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("another instance"), std::string::npos) << *error;
  // The failed listen must not remove the live instance's socket file.
  EXPECT_TRUE(fsys::exists(first.socketPath())) << "the live socket is left alone";
}

TEST_F(SingleInstanceTest, ASocketLeftByADeadInstanceIsReplaced) {
  const fsys::path socketPath = kit::paths::runtimeDirectory() / "instance.socket";
  fsys::create_directories(socketPath.parent_path());
  // The folder is made owner-only first, because listen refuses a folder others can enter.
  fsys::permissions(socketPath.parent_path(), fsys::perms::owner_all);
  {  // bound and closed without removing the file, as a crash would leave it
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
  }
  kit::SingleInstance sender;
  // The stale socket file exists but nothing listens on it, so the hand-over sees no instance.
  EXPECT_EQ(sender.tryHandOver("zquibo3://call?schedule=1"), HandOver::kNoInstance);

  kit::SingleInstance running;
  // listen must replace the stale file rather than refuse it as another instance.
  listen(running);
  EXPECT_EQ(sender.tryHandOver("zquibo3://call?schedule=1"), HandOver::kDelivered);
}

TEST_F(SingleInstanceTest, TheSocketFileGoesWithTheInstance) {
  fsys::path socketPath;
  {
    kit::SingleInstance running;
    listen(running);
    socketPath = running.socketPath();
    EXPECT_TRUE(fsys::exists(socketPath));
  }
  // Destroying the instance removes its socket file, and a fresh listen then succeeds.
  EXPECT_FALSE(fsys::exists(socketPath));
  kit::SingleInstance again;
  listen(again);
}

TEST_F(SingleInstanceTest, AFolderOthersCanEnterIsRefused) {
  const fsys::path folder = kit::paths::runtimeDirectory();
  fsys::create_directories(folder);
  ::chmod(folder.c_str(), 0755);
  kit::SingleInstance running;
  const auto error = running.listen([](const std::string&) {});
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("open to other users"), std::string::npos) << *error;
  EXPECT_FALSE(running.isListening());
}

TEST_F(SingleInstanceTest, AFolderThatIsASymbolicLinkIsRefused) {
  const fsys::path folder = kit::paths::runtimeDirectory();
  fsys::create_directories(folder.parent_path());
  fsys::create_directory(dir_.path() / "elsewhere");
  // The runtime directory itself becomes a symbolic link to a real folder, and listen must still
  // refuse it.
  fsys::create_directory_symlink(dir_.path() / "elsewhere", folder);
  kit::SingleInstance running;
  const auto error = running.listen([](const std::string&) {});
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("is not a folder"), std::string::npos) << *error;
}

}  // namespace
