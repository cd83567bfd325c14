// Quibo's entry point: reads the command line, hands a URL to a running instance when
// there is one, and otherwise starts the app in a phone-shaped window, or offscreen in
// virtual time with --headless, where a script drives it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "BuildInfo.h"
#include "app/CommandLine.h"
#include "app/QuiboApp.h"
#include "kit/backend/HeadlessBackend.h"
#include "kit/backend/ScriptRunner.h"
#include "kit/backend/SdlBackend.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Paths.h"
#include "kit/services/DesktopURLOpener.h"
#include "kit/services/SingleInstance.h"
#include "kit/ui/Screen.h"
#include "model/QBImporter.h"
#include "model/QBPresetStore.h"
#include "shell/QBURLCommand.h"

namespace {

constexpr int kUsageError = 2;
// No window could be opened (no display): scripts/run.sh then runs the headless demo.
constexpr int kNoWindow = 3;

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

// Becomes the instance later `quibo URL` calls hand their URL to.
void listenForURLs(kit::SingleInstance& instance, QuiboApp& app) {
  auto error = instance.listen([&app](const std::string& line) { app.open(line); },
                               &QBURLCommand::checkURLLine);
  if (error) kit::console::log("quibo: URLs from other instances will not arrive: " + *error);
}

// `quibo --import FILE...`: the files are copied where the running app (if any) reads
// them on its next look, so nothing needs handing over.
int importFiles(const std::vector<std::filesystem::path>& files) {
  const auto result = QBImporter::importFiles(files);
  for (const auto& made : result.imported) std::printf("imported %s\n", made.c_str());
  for (const auto& skipped : result.skipped)
    std::fprintf(stderr, "quibo: skipped %s\n", skipped.c_str());
  return result.skipped.empty() ? 0 : 1;
}

// `quibo --list-presets`: the names the quick actions and "&preset=NAME" take.
int listPresets() {
  for (const auto& preset : QBPresetStore::list()) std::printf("%s\n", preset.name.c_str());
  return 0;
}

int runHeadless(const CommandLine& line) {
  kit::HeadlessBackend backend;
  QuiboApp app(backend);
  kit::SingleInstance instance;
  listenForURLs(instance, app);
  app.launch(line.url);
  if (!line.script) {
    std::fprintf(stderr, "quibo: --headless runs a script: add --script FILE\n");
    return kUsageError;
  }
  kit::ScriptRunner runner(backend);
  app.addScriptVerbs(runner);
  const int status = runner.runFile(*line.script);  // the runner reports a failed line
  app.terminate();
  return status;
}

int runWindow(const CommandLine& line) {
  std::string error;
  auto backend = kit::SdlBackend::open({"Quibo", line.fullscreen}, &error);
  if (!backend) {
    std::fprintf(stderr, "quibo: %s (without a display: quibo --headless --script FILE)\n",
                 error.c_str());
    return kNoWindow;
  }
  QuiboApp app(*backend);
  // Web, mail and store addresses go to the desktop; a headless run opens nothing outside.
  kit::DesktopURLOpener::install();
  kit::SingleInstance instance;
  listenForURLs(instance, app);
  app.launch(line.url);
  const int status = backend->run();
  app.terminate();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  kit::paths::setApplicationName("quibo3");
  if (const char* dir = std::getenv("QUIBO_DATA_DIR"); dir && *dir) {
    kit::paths::setOverrideRoot(dir);
  }
  std::vector<std::filesystem::path> resources{build_info::kSourceResources,
                                               build_info::kInstallResources};
  // An installed program uses its own package's resources first, wherever it was unpacked.
  if (auto programDirectory = kit::paths::programDirectory(); !programDirectory.empty()) {
    resources.insert(resources.begin(),
                     (programDirectory / build_info::kResourcesFromProgram).lexically_normal());
  }
  kit::Bundle::main().configure(std::move(resources), build_info::kVersion, build_info::kBuild);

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
    case CommandLine::Action::kListPresets:
      break;
  }
  if (line.dataDirectory) kit::paths::setOverrideRoot(*line.dataDirectory);
  if (!line.importFiles.empty()) return importFiles(line.importFiles);
  if (line.action == CommandLine::Action::kListPresets) return listPresets();
  if (line.url && !line.headless) {
    int status = 0;
    if (handedToRunningInstance(*line.url, status)) return status;
  }
  if (line.screen) kit::Screen::main().configure(*line.screen);
  return line.headless ? runHeadless(line) : runWindow(line);
}
