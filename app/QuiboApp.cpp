#include "app/QuiboApp.h"

#include "storyboard/MainStoryboard.h"

QuiboApp::QuiboApp(kit::Backend& backend) : backend_(backend), delegate_(backend.window()) {
  registerMainStoryboard();
}

QuiboApp::~QuiboApp() {
  terminate();
}

void QuiboApp::launch(const std::optional<std::string>& url) {
  delegate_.didFinishLaunching();
  if (url) open(*url);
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
}
