#pragma once
// For the tests with a real SDL window: they run under the private X server that
// scripts/xvfb-test.sh starts (it sets QUIBO_SDL_TEST), and xdotool moves the real
// pointer. An event sent to a window id would be synthetic, which SDL rightly ignores.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/backend/SdlBackend.h"

extern char** environ;

namespace test_support {

inline constexpr const char* kNeedsPrivateXServer =
    "needs a private X server: run through scripts/xvfb-test.sh (ctest -R UnderXvfb)";

inline bool underPrivateXServer() {
  return std::getenv("QUIBO_SDL_TEST") != nullptr;
}

using Deadline = std::chrono::steady_clock::time_point;

inline Deadline secondsFromNow(int seconds) {
  return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

/// Starts `argv` without a shell, its output discarded; the child's id, or nothing.
inline std::optional<pid_t> spawnQuietly(std::vector<std::string> argv) {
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

/// Runs `xdotool arguments...` while the backend's loop turns (the window must answer the
/// X server meanwhile), until xdotool has exited and `done()` holds, the backend quits or
/// `deadline` passes. True when xdotool ran and exited with 0.
inline bool xdotool(
    kit::SdlBackend& backend, std::vector<std::string> arguments, Deadline deadline,
    const std::function<bool()>& done = [] { return true; }) {
  arguments.insert(arguments.begin(), "xdotool");
  auto child = spawnQuietly(std::move(arguments));
  if (!child) return false;
  std::optional<int> status;
  const auto finished = [&] {
    int raw = 0;
    if (!status && waitpid(*child, &raw, WNOHANG) == *child) status = raw;
    return status && done();
  };
  while (!finished() && std::chrono::steady_clock::now() < deadline && backend.runOnce(0.02)) {
  }
  if (!status) {
    int raw = 0;
    waitpid(*child, &raw, 0);
    status = raw;
  }
  return WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

/// Waits until the X server shows the window titled exactly `title`.
inline bool waitUntilShown(kit::SdlBackend& backend, const std::string& title, Deadline deadline) {
  return xdotool(backend, {"search", "--sync", "--onlyvisible", "--name", "^" + title + "$"},
                 deadline);
}

/// xdotool's words that move the pointer to a point in SDL window coordinates and wait
/// until it is there.
inline std::vector<std::string> moveTo(kit::SdlBackend& backend, double windowX, double windowY) {
  int left = 0, top = 0;
  SDL_GetWindowPosition(backend.sdlWindow(), &left, &top);
  return {"mousemove", "--sync", std::to_string(left + static_cast<int>(windowX)),
          std::to_string(top + static_cast<int>(windowY))};
}

/// The same for a point in screen points.
inline std::vector<std::string> moveTo(kit::SdlBackend& backend, kit::Point point) {
  const kit::Point inWindow = backend.toWindowCoordinates(point);
  return moveTo(backend, inWindow.x, inWindow.y);
}

/// One xdotool command line from several commands (xdotool runs them in turn).
inline std::vector<std::string> chain(const std::vector<std::vector<std::string>>& commands) {
  std::vector<std::string> words;
  for (const auto& command : commands) words.insert(words.end(), command.begin(), command.end());
  return words;
}

}  // namespace test_support
