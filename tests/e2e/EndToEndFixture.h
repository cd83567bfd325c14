#pragma once
// Runs the real `quibo` program in a temporary folder (its data below data/, a script's
// files below out/) and reads back what its scripts wrote: view trees and logs as JSON,
// the recorded sound as WAV.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TempDir.h"

namespace e2e {

struct ProgramRun {
  int status = -1;
  std::string output;
};

class EndToEndTest : public testing::Test {
 protected:
  /// Runs quibo to its end in the test folder with `arguments` after --data-dir (plain
  /// ASCII, single quotes allowed); its output is stdout and stderr together.
  ProgramRun quibo(const std::string& arguments) const;
  /// Runs a shell command line in the test folder; stdout and stderr together.
  ProgramRun shell(const std::string& command) const;
  /// Starts quibo with --data-dir and `arguments` in the background, in the test folder;
  /// its output goes to out/background.txt. The process id, or -1.
  pid_t startQuibo(const std::vector<std::string>& arguments) const;
  /// startQuibo() with `--headless --script` and a committed script.
  pid_t startHeadless(const std::string& scriptName) const;
  /// Waits (at most `seconds`) for a background quibo to end; its exit status, or -1 when
  /// it had to be killed.
  static int waitForExit(pid_t pid, double seconds);
  /// Waits (at most `seconds`) until `relative` exists below the folder, or until `pid`
  /// has ended; true when the file is there.
  bool waitForFile(const std::string& relative, pid_t pid, double seconds) const;

  /// A committed script under tests/e2e/scripts.
  static std::string script(const std::string& name);
  /// A JSON file the script wrote (below the test folder); null when it is missing.
  nlohmann::json json(const std::string& relative) const;
  /// What background quibo printed.
  std::string backgroundOutput() const;

  const std::filesystem::path& folder() const { return dir_.path(); }

 private:
  std::string dataOption() const;
  test_support::TempDir dir_{"quibo-e2e"};
};

/// The first view named `name` in a tree dump, depth first; null when there is none.
const nlohmann::json* findView(const nlohmann::json& tree, const std::string& name);
/// The first view named `name` that is visible (it and the views above it), depth first;
/// null when there is none.
const nlohmann::json* findVisibleView(const nlohmann::json& tree, const std::string& name);
/// The visible rows of the first table view in a tree dump (empty without one).
nlohmann::json tableRows(const nlohmann::json& tree);
/// Writes a 4 x 4 red PNG at `path`, byte by byte (this test program stands below the
/// graphics): a picture for the photo library.
void writeRedPicture(const std::filesystem::path& path);
/// The audio events of a log for the source, in order.
std::vector<nlohmann::json> audioEvents(const nlohmann::json& log, const std::string& source);

/// A 16-bit stereo WAV as written by the `sound` verb.
struct Wav {
  int sampleRate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved
  /// Root mean square (0...1) of the frames from `from` to `to` seconds.
  double rms(double from, double to) const;
  double seconds() const;
};
/// The WAV at `path`; nothing when it is missing or not 16-bit PCM with a 44-byte header.
std::optional<Wav> readWav(const std::filesystem::path& path);

}  // namespace e2e
