#include "app/QuiboApp.h"

#include "kit/foundation/FileSystem.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/FfmpegLibrary.h"
#include "kit/systemui/PermissionPrompt.h"
#include "kit/systemui/PrivacySettingsVC.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TabBarController.h"
#include "model/QBImporter.h"
#include "model/QBPresetStore.h"
#include "shell/QBDesktopEntry.h"
#include "storyboard/MainStoryboard.h"

namespace {

// FFmpeg is opened on first use to keep it out of start-up; a second after launch, with
// the home screen up and idle, it is loaded on a background thread so the first ringtone
// does not wait for it.
constexpr double kMediaPreloadDelay = 1.0;

constexpr const char* kPresetsScene = "QBPresetsTVC";

// Pushes the presets screen onto the navigation stack on top (the home tab's, unless a
// screen is presented over it).
std::optional<std::string> pushPresetsScreen() {
  kit::ViewController* top = kit::topMostViewController();
  if (!top) return "no screen to open the presets from";
  auto* navigation = dynamic_cast<kit::NavigationController*>(top);
  if (auto* tabs = dynamic_cast<kit::TabBarController*>(top)) {
    navigation = dynamic_cast<kit::NavigationController*>(tabs->selectedViewController());
  }
  if (!navigation) navigation = top->navigationController();
  if (!navigation) return "the screen on top has no navigation to push the presets onto";
  navigation->pushViewController(
      kit::Storyboard::named(AppDelegate::kStoryboard).instantiate(kPresetsScene), true);
  return std::nullopt;
}

}  // namespace

QuiboApp::QuiboApp(kit::Backend& backend) : backend_(backend), delegate_(backend.window()) {
  registerMainStoryboard();
  // Permission requests ask over the app; the settings URL opens the app's privacy page.
  kit::PermissionPrompt::install();
  kit::PrivacySettingsVC::install();
  // Files dropped on the window become ringtones, voice and video messages.
  backend_.setFileDropHandler([](const std::vector<std::string>& paths) {
    QBImporter::importFiles(std::vector<std::filesystem::path>(paths.begin(), paths.end()));
  });
  // The launcher's quick actions follow the presets.
  auto& center = kit::NotificationCenter::defaultCenter();
  presetChanges_ =
      kit::Observation(center, center.addObserver(QBPresetStore::didChangeNotification(), [] {
        std::vector<std::string> names;
        for (const auto& preset : QBPresetStore::list()) names.push_back(preset.name);
        QBDesktopEntry::refreshUserCopy(names);
      }));
}

QuiboApp::~QuiboApp() {
  terminate();
}

void QuiboApp::launch(const std::optional<std::string>& url) {
  // A run killed while it saved a file leaves its temporary copy behind; this process is
  // the only instance, so whatever a dead writer left can go.
  for (const auto& folder : {kit::paths::configDirectory(), kit::paths::dataDirectory()}) {
    kit::fs::sweepStaleTemporaries(folder);
  }
  QBImporter::importInbox();
  delegate_.didFinishLaunching();
  if (url) open(*url);
  kit::RunLoop::main().after(kMediaPreloadDelay,
                             [] { kit::media::FfmpegLibrary::loadInBackground(); });
}

void QuiboApp::open(const std::string& url) {
  delegate_.openURL(url);
}

void QuiboApp::terminate() {
  if (terminated_) return;
  terminated_ = true;
  delegate_.willTerminate();
}

void QuiboApp::addScriptVerbs(kit::ScriptRunner& runner) {
  runner.addCommand(
      "url",
      [this](const kit::ScriptCommand& command) -> std::optional<std::string> {
        open(command.arguments.at(0));
        return std::nullopt;
      },
      1);
  runner.addCommand(
      "presets",
      [](const kit::ScriptCommand&) -> std::optional<std::string> { return pushPresetsScreen(); },
      0);
}
