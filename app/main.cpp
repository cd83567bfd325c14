// Quibo's entry point: reads the command line, hands a URL to a running instance when
// there is one, and otherwise starts. Until the screens are wired it prints what it is,
// where its data lives and what a URL would do.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "BuildInfo.h"
#include "app/CommandLine.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Paths.h"
#include "kit/services/SingleInstance.h"
#include "model/QBRingtone.h"
#include "shell/QBURLCommand.h"

namespace {

constexpr int kUsageError = 2;

// Hands the URL over; true when this process has nothing more to do.
bool handedToRunningInstance(const std::string& url, int& status) {
  kit::SingleInstance instance;
  std::string reason;
  switch (instance.tryHandOver(url, &reason)) {
    case kit::SingleInstance::HandOver::kDelivered:
      std::printf("quibo: opened %s in the running Quibo\n", url.c_str());
      status = 0;
      return true;
    case kit::SingleInstance::HandOver::kRejected:
      std::fprintf(stderr, "quibo: the running Quibo refused the URL: %s\n", reason.c_str());
      status = 1;
      return true;
    case kit::SingleInstance::HandOver::kNoInstance:
      return false;
  }
  return false;
}

void describeStart(const CommandLine& line) {
  std::printf("Quibo %s: the call screens are still being built.\n", build_info::kVersion);
  std::printf("settings: %s\n", kit::paths::configDirectory().c_str());
  std::printf("data:     %s\n", kit::paths::dataDirectory().c_str());
  std::printf("ringtone: %s\n", QBRingtone::current().name.value_or("").c_str());
  if (line.url) {
    const auto delay = QBURLCommand::scheduleDelay(*line.url);
    if (delay) std::printf("url:      a call ringing after %d s\n", *delay);
    else std::printf("url:      no command in %s\n", line.url->c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  kit::paths::setApplicationName("quibo3");
  if (const char* dir = std::getenv("QUIBO_DATA_DIR"); dir && *dir) {
    kit::paths::setOverrideRoot(dir);
  }
  kit::Bundle::main().configure({build_info::kSourceResources, build_info::kInstallResources},
                                build_info::kVersion, build_info::kBuild);

  const auto parsed = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "quibo: %s\nTry 'quibo --help'.\n", problem->c_str());
    return kUsageError;
  }
  const auto& line = std::get<CommandLine>(parsed);
  switch (line.action) {
    case CommandLine::Action::kHelp:
      std::fputs(CommandLine::usage().c_str(), stdout);
      return 0;
    case CommandLine::Action::kVersion:
      std::printf("quibo %s (%s)\n", build_info::kVersion, build_info::kBuild);
      return 0;
    case CommandLine::Action::kRun:
      break;
  }
  if (line.dataDirectory) kit::paths::setOverrideRoot(*line.dataDirectory);
  if (line.url && !line.headless) {
    int status = 0;
    if (handedToRunningInstance(*line.url, status)) return status;
  }
  QBRingtone::setupDefaults();
  describeStart(line);
  return 0;
}
