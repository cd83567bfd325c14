// The one test with a real window: it runs under a private X server started by
// scripts/xvfb-test.sh (CTest: SdlWindowUnderXvfb), which sets QUIBO_SDL_TEST; xdotool
// clicks into the window and the click must arrive as a tap at the right point.
#include "kit/backend/SdlBackend.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Screen.h"

extern char** environ;

namespace {

constexpr const char* kTitle = "Quibo SDL click test";

/// Starts `argv` without a shell, its output discarded; the child's id, or nothing.
std::optional<pid_t> spawn(std::vector<std::string> argv) {
  std::vector<char*> pointers;
  for (auto& argument : argv) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, pointers[0], &actions, nullptr, pointers.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::nullopt;
  return child;
}

TEST(SdlBackendTest, OpensARealWindowAndAnswersAClick) {
  if (!std::getenv("QUIBO_SDL_TEST")) {
    GTEST_SKIP() << "needs a private X server: run through scripts/xvfb-test.sh "
                    "(ctest -R SdlWindowUnderXvfb)";
  }
  kit::Screen::main().configure({375, 667}, 2);
  auto backend = kit::SdlBackend::open({kTitle, false});
  ASSERT_TRUE(backend);

  std::optional<kit::Point> tappedAt;
  auto content = kit::make<kit::View>();
  content->setBackgroundColor(kit::Color::systemGreen());
  content->addGestureRecognizer(
      std::make_shared<kit::TapGestureRecognizer>(1, [&](kit::GestureRecognizer& tap) {
        tappedAt = tap.locationIn(*tap.view());
        backend->quit(0);
      }));
  backend->window().setContentView(content);

  int width = 0, height = 0;
  SDL_GetWindowSize(backend->sdlWindow(), &width, &height);
  const int clickX = width / 4, clickY = height * 3 / 4;
  const kit::Point expected = backend->toPoints(clickX, clickY);
  // Wait until the X server shows the window, turning the loop meanwhile.
  auto finder = spawn(
      {"xdotool", "search", "--sync", "--onlyvisible", "--name", std::string("^") + kTitle + "$"});
  ASSERT_TRUE(finder) << "cannot start xdotool";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (waitpid(*finder, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
    backend->runOnce(0.05);
  }
  // A real pointer click at the screen position (a click sent to a window id would be a
  // synthetic event, which SDL rightly ignores).
  int left = 0, top = 0;
  SDL_GetWindowPosition(backend->sdlWindow(), &left, &top);
  auto clicker = spawn({"xdotool", "mousemove", "--sync", std::to_string(left + clickX),
                        std::to_string(top + clickY), "click", "1"});
  ASSERT_TRUE(clicker) << "cannot start xdotool";
  while (backend->runOnce(0.05) && std::chrono::steady_clock::now() < deadline) {
  }
  waitpid(*clicker, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";

  EXPECT_GT(backend->framesPresented(), 0);
  ASSERT_TRUE(tappedAt) << "the click never arrived";
  EXPECT_NEAR(tappedAt->x, expected.x, 2);
  EXPECT_NEAR(tappedAt->y, expected.y, 2);
  EXPECT_NEAR(expected.x, 375.0 / 4, 3) << "the window shows the whole screen";
  backend.reset();
  kit::Screen::main().configure({390, 844}, 3);
}

}  // namespace
