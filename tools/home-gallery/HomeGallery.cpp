// quibo-home-gallery: renders the home screen at the two common phone sizes to PNG files,
// headless and in virtual time, for review by eye.
//
//   quibo-home-gallery --out DIR
//
// Writes DIR/<screen>/<shot>.png for 390x844 and 375x667. Every shot starts from a fresh
// temporary data folder, so the user's own settings are never read or changed.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit/backend/HeadlessBackend.h"
#include "kit/foundation/Preferences.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Storyboard.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBTheme.h"
#include "storyboard/MainStoryboard.h"
#include "storyboard/QBTabBarControllerScene.h"
#include "tools/GalleryEnvironment.h"

namespace {

namespace fs = std::filesystem;

/// A caller photo drawn here: a simple head-and-shoulders figure on a sky blue.
void writeCallerPhoto() {
  const fs::path file = fs::path(ICFileManager::shared().wallpapersDirectory()) / "contact.png";
  std::error_code ignored;
  fs::create_directories(file.parent_path(), ignored);
  kit::Canvas canvas({120, 120}, 2);
  canvas.fillRect(kit::Rect::make(0, 0, 120, 120), kit::Color::hex(0x9FC5E8));
  canvas.fillEllipse(kit::Rect::make(14, 80, 92, 80), kit::Color::hex(0x3D5A80));
  canvas.fillEllipse(kit::Rect::make(34, 16, 52, 52), kit::Color::hex(0x4A3222));
  canvas.fillEllipse(kit::Rect::make(38, 26, 44, 50), kit::Color::hex(0xE8B48A));
  if (auto error = canvas.snapshot().writePng(file)) std::fprintf(stderr, "%s\n", error->c_str());
}

int renderScreen(const fs::path& out, const std::string& screen) {
  const fs::path folder = out / screen;
  std::error_code error;
  fs::create_directories(folder, error);
  const std::vector<std::pair<std::string, std::function<void()>>> shots = {
      {"01-home-fresh", [] {}},
      {"02-home-customised",
       [] {
         auto& preferences = kit::Preferences::standard();
         preferences.setString(QBKeys::contactName, "Alexandra Whitmore");
         preferences.setString(QBKeys::toneName, "Reflection");
         preferences.setInteger(QBKeys::behaviorCallEnd, 1);
         QBTheme::setCurrent(QBTheme::whatsAppVideo);
         writeCallerPhoto();
       }},
  };
  int failures = 0;
  for (const auto& [name, stage] : shots) {
    // A fresh install for every shot.
    gallery::Environment environment("quibo-home-gallery", screen);
    if (!environment.ok()) return 1;
    stage();
    kit::HeadlessBackend backend;
    auto tabs = QBTabBarControllerScene::build(kit::Storyboard::named("Main"));
    kit::setRootViewController(backend.window(), tabs);
    backend.advance(1);
    if (!gallery::writeShot(backend, folder / (name + ".png"))) ++failures;
  }
  return failures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]) != "--out") {
    std::fprintf(stderr, "usage: quibo-home-gallery --out DIR\n");
    return 2;
  }
  registerMainStoryboard();
  int failures = 0;
  for (const char* screen : {"390x844", "375x667"}) failures += renderScreen(argv[2], screen);
  return failures == 0 ? 0 : 1;
}
