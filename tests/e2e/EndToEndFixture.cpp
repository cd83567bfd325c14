/*
 * Runs the real program for end-to-end tests and reads what it leaves behind. shell and quibo run
 * it to completion in the test's folder, collecting merged output and exit status; startQuibo
 * forks it in the background with output in out/background.txt, for waitForFile to watch and
 * waitForExit to end. json loads the trees and logs a script writes, findView, findVisibleView and
 * tableRows search them depth-first, and readWav with Wav measures a recorded 16-bit PCM file.
 */
#include "tests/e2e/EndToEndFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "kit/foundation/FileSystem.h"

namespace e2e {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

// Assembles size bytes starting at at as a little-endian number, highest byte first: bytes 80 BB
// 00 00 with size 4 give 0xBB80, that is 48000.
std::uint32_t littleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// Looks without reaping, so waitForExit still gets the status.
bool hasEnded(pid_t pid) {
  // With WNOHANG and no exited child, waitid still returns 0 but leaves si_pid at its zeroed
  // value, so the pid comparison tells a running child from an ended one.
  siginfo_t info{};
  return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid;
}

// A normal exit gives its exit code; a child ended by a signal gives -1.
int exitStatusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

}  // namespace

std::string EndToEndTest::dataOption() const {
  return "--data-dir '" + (folder() / "data").string() + "'";
}

ProgramRun EndToEndTest::quibo(const std::string& arguments) const {
  // No display: a hand-over that went wrong must not open a window.
  return shell("env -u DISPLAY -u WAYLAND_DISPLAY " QUIBO_BINARY " " + dataOption() + " " +
               arguments);
}

ProgramRun EndToEndTest::shell(const std::string& command) const {
  // Runs in the test folder with stderr merged into stdout, so relative paths resolve there and
  // output holds both streams; a failed popen returns the run untouched.
  const std::string line = "cd '" + folder().string() + "' && " + command + " 2>&1";
  ProgramRun run;
  FILE* pipe = ::popen(line.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof(buffer), pipe)) run.output += buffer;
  run.status = exitStatusOf(::pclose(pipe));
  return run;
}

pid_t EndToEndTest::startHeadless(const std::string& scriptName) const {
  return startQuibo({"--headless", "--script", script(scriptName)});
}

pid_t EndToEndTest::startQuibo(const std::vector<std::string>& arguments) const {
  std::filesystem::create_directories(folder() / "out");
  // Everything the child needs is made before fork: after it, only exec-safe calls.
  const std::string folderText = folder().string();
  const std::string outputFile = (folder() / "out" / "background.txt").string();
  const std::string data = (folder() / "data").string();
  // argv points into data and arguments, which live until the exec; the trailing nullptr ends the
  // list as execv requires.
  std::vector<const char*> argv = {QUIBO_BINARY, "--data-dir", data.c_str()};
  for (const auto& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Exit code 127 marks a child that could not set up or exec; _exit skips the atexit handlers and
  // stdio buffers copied from the parent.
  if (output < 0 || ::chdir(folderText.c_str()) != 0) ::_exit(127);
  ::dup2(output, STDOUT_FILENO);
  ::dup2(output, STDERR_FILENO);
  ::execv(argv[0], const_cast<char* const*>(argv.data()));
  ::_exit(127);
}

int EndToEndTest::waitForExit(pid_t pid, double seconds) {
  // Polls every 10 ms; past the deadline the child is killed and reaped so no zombie remains, and
  // -1 is returned as for a signal death.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return exitStatusOf(status);
    std::this_thread::sleep_for(kPollInterval);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return -1;
}

bool EndToEndTest::waitForFile(const std::string& relative, pid_t pid, double seconds) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (std::filesystem::exists(folder() / relative)) return true;
    // Once the process has ended no file can come later, so one last look decides instead of
    // waiting out the deadline.
    if (hasEnded(pid)) return std::filesystem::exists(folder() / relative);
    std::this_thread::sleep_for(kPollInterval);
  }
  return false;
}

std::string EndToEndTest::script(const std::string& name) {
  return std::string(QUIBO_E2E_SCRIPTS) + "/" + name;
}

// A missing file is a test failure and gives null; text that is not JSON gives nlohmann's
// discarded value instead of throwing.
nlohmann::json EndToEndTest::json(const std::string& relative) const {
  auto text = kit::fs::readText(folder() / relative);
  if (!text) {
    ADD_FAILURE() << relative << " was not written";
    return nullptr;
  }
  return nlohmann::json::parse(*text, nullptr, false);
}

std::string EndToEndTest::backgroundOutput() const {
  return kit::fs::readText(folder() / "out" / "background.txt").value_or("");
}

namespace {

const nlohmann::json* findFirst(const nlohmann::json& tree,
                                const std::function<bool(const nlohmann::json&)>& matches) {
  // Pre-order depth-first: a node is tested before its children, so the outermost match in
  // document order wins; non-object nodes never match.
  if (!tree.is_object()) return nullptr;
  if (matches(tree)) return &tree;
  if (!tree.contains("children")) return nullptr;
  for (const auto& child : tree["children"]) {
    if (const auto* found = findFirst(child, matches)) return found;
  }
  return nullptr;
}

}  // namespace

const nlohmann::json* findView(const nlohmann::json& tree, const std::string& name) {
  return findFirst(tree,
                   [&](const nlohmann::json& view) { return view.value("name", "") == name; });
}

const nlohmann::json* findVisibleView(const nlohmann::json& tree, const std::string& name) {
  return findFirst(tree, [&](const nlohmann::json& view) {
    return view.value("name", "") == name && view.value("visible", false);
  });
}

nlohmann::json tableRows(const nlohmann::json& tree) {
  const auto* table =
      findFirst(tree, [](const nlohmann::json& view) { return view.contains("rows"); });
  // Only the first node carrying rows is used; without one the result is an empty array, so loops
  // over it do nothing.
  return table ? (*table)["rows"] : nlohmann::json::array();
}

// Keeps the log's order, so the first match is the first logged event; a log that is not an object
// or lacks audio gives none.
std::vector<nlohmann::json> audioEvents(const nlohmann::json& log, const std::string& source) {
  std::vector<nlohmann::json> events;
  if (!log.is_object() || !log.contains("audio")) return events;
  for (const auto& event : log["audio"]) {
    if (event.value("source", "") == source) events.push_back(event);
  }
  return events;
}

double Wav::rms(double from, double to) const {
  const auto frameAt = [&](double seconds) {
    // frameAt clamps to [0, frames] and the indices are scaled by channels: at 48000 Hz stereo,
    // rms(0.5, 1.0) covers samples 48000 to 96000, each scaled by 1/32768.
    return std::min(samples.size() / channels,
                    static_cast<std::size_t>(std::max(0.0, seconds) * sampleRate));
  };
  const std::size_t first = frameAt(from) * channels;
  const std::size_t last = frameAt(to) * channels;
  if (last <= first) return 0;
  double sum = 0;
  for (std::size_t i = first; i < last; ++i) {
    const double value = samples[i] / 32768.0;
    sum += value * value;
  }
  return std::sqrt(sum / static_cast<double>(last - first));
}

double Wav::seconds() const {
  return channels && sampleRate ? static_cast<double>(samples.size()) / channels / sampleRate : 0;
}

std::optional<Wav> readWav(const std::filesystem::path& path) {
  auto bytes = kit::fs::readBytes(path);
  // Only the canonical 44-byte header is read: RIFF at 0, audio format 1 (PCM) at 20, 16 bits per
  // sample at 34, and the data tag at 36 with its size at 40.
  if (!bytes || bytes->size() < 44) return std::nullopt;
  const std::string riff(bytes->begin(), bytes->begin() + 4);
  const std::string data(bytes->begin() + 36, bytes->begin() + 40);
  if (riff != "RIFF" || data != "data" || littleEndian(*bytes, 20, 2) != 1 ||
      littleEndian(*bytes, 34, 2) != 16) {
    return std::nullopt;
  }
  Wav wav;
  wav.channels = static_cast<int>(littleEndian(*bytes, 22, 2));
  wav.sampleRate = static_cast<int>(littleEndian(*bytes, 24, 4));
  // The declared data size is cut to the bytes actually present, and the loop stops before a lone
  // trailing byte.
  const std::size_t dataSize =
      std::min<std::size_t>(littleEndian(*bytes, 40, 4), bytes->size() - 44);
  for (std::size_t at = 44; at + 1 < 44 + dataSize; at += 2) {
    wav.samples.push_back(static_cast<std::int16_t>(littleEndian(*bytes, at, 2)));
  }
  return wav;
}

void writeRedPicture(const std::filesystem::path& path) {
  static const char kPng[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x04"
      "\x00\x00\x00\x04\x08\x02\x00\x00\x00\x26\x93\x09\x29\x00\x00\x00\x10\x49\x44\x41"
      "\x54\x78\xda\x63\xb8\xab\xa4\x04\x47\x0c\xc4\x71\x00\xe1\x93\x12\x11\xdb\x70\xc9"
      "\x02\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  // sizeof counts the terminating zero the string literal adds, so one is subtracted to write only
  // the picture's bytes.
  std::ofstream(path, std::ios::binary).write(kPng, sizeof kPng - 1);
}

}  // namespace e2e
