#pragma once
// What every headless gallery sets up before it draws: the screen size, a fresh temporary
// data folder (so the user's own settings and pictures are never read or changed), the
// resources, the texts of the environment's language (as the app picks them) and empty
// preferences. The folder goes with the environment.
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BuildInfo.h"
#include "kit/backend/HeadlessBackend.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Screen.h"

namespace gallery {

class Environment {
 public:
  /// Prepares a `screen` ("390x844") gallery whose data folder is named after `tool`;
  /// ok() is false, with the reason on stderr, when that cannot be done.
  Environment(const std::string& tool, const std::string& screen) {
    if (auto error = kit::Screen::main().configure(screen)) {
      std::fprintf(stderr, "%s\n", error->c_str());
      return;
    }
    std::string pattern = "/tmp/" + tool + "-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::fprintf(stderr, "cannot make a temporary data folder\n");
      return;
    }
    dataRoot_ = pattern;
    kit::paths::setApplicationName("quibo3");
    kit::paths::setOverrideRoot(dataRoot_);
    const char* resources = std::getenv("QUIBO_RESOURCES");
    // The build number follows the commit count; pictures compared across commits
    // (scripts/compare-scene-pictures.sh) pin it.
    const char* build = std::getenv("QUIBO_GALLERY_BUILD_NUMBER");
    kit::Bundle::main().configure({resources ? resources : build_info::kSourceResources},
                                  build_info::kVersion, build ? build : build_info::kBuild);
    // The language the environment asks for, as the app does: LANG=de_DE.UTF-8 draws the
    // German screens.
    kit::Strings::main().load();
    kit::Preferences::resetStandard();
  }
  ~Environment() {
    std::error_code ignored;
    if (!dataRoot_.empty()) std::filesystem::remove_all(dataRoot_, ignored);
  }
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  bool ok() const { return !dataRoot_.empty(); }

 private:
  std::filesystem::path dataRoot_;
};

/// Writes the window's frame to `file` and names the file on stdout (or the failure on
/// stderr); false when it could not be written.
inline bool writeShot(kit::HeadlessBackend& backend, const std::filesystem::path& file) {
  if (auto failure = backend.screenshot(file)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), failure->c_str());
    return false;
  }
  std::printf("%s\n", file.c_str());
  return true;
}

/// Writes a caller photo drawn here to `file`.
inline void writeCallerPhoto(const std::filesystem::path& file) {
  const kit::Size size{600, 800};
  kit::Canvas canvas(size, 1);
  cairo_t* cr = canvas.context();
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, size.width, size.height);
  cairo_pattern_add_color_stop_rgb(gradient, 0, 0.93, 0.62, 0.45);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0.55, 0.30, 0.42);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  const kit::Color skin = kit::Color::rgb(246, 214, 188);
  canvas.fillEllipse(kit::Rect::make(60, 560, 480, 420), kit::Color::rgb(52, 73, 110));
  canvas.fillEllipse(kit::Rect::make(190, 250, 220, 280), skin);
  canvas.fillEllipse(kit::Rect::make(175, 215, 250, 150), kit::Color::rgb(70, 46, 36));
  if (auto error = canvas.snapshot().writePng(file)) kit::console::log(*error);
}

}  // namespace gallery
