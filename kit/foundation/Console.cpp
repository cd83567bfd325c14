#include "kit/foundation/Console.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace kit::console {
namespace {

// A long-running app logs without end; only the newest lines are kept in memory.
constexpr std::size_t kCapturedLimit = 10000;

struct State {
  std::mutex mutex;
  std::deque<std::string> lines;
  std::atomic<bool> echo{true};
};

State& state() {
  static State instance;
  return instance;
}

}  // namespace

void log(std::string_view line) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (s.lines.size() == kCapturedLimit) s.lines.pop_front();
  s.lines.emplace_back(line);
  if (s.echo.load()) {
    // One write per line under the lock, so lines from different threads never interleave.
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

void debug([[maybe_unused]] std::string_view line) {
#ifndef NDEBUG
  log(line);
#endif
}

std::vector<std::string> captured() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return {s.lines.begin(), s.lines.end()};
}

void clearCaptured() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

void setEcho(bool echo) {
  state().echo.store(echo);
}

void fatal(std::string_view message) {
  std::string line = "fatal: ";
  line.append(message);
  // A fatal line is always shown, even when the echo is off for quiet tests.
  setEcho(true);
  log(line);
  std::fflush(stdout);
  std::fflush(stderr);
  // _Exit skips static destructors, which may still be in use on other threads.
  std::_Exit(1);
}

}  // namespace kit::console
