// quibo-call-gallery: renders every state of the default phone call screen to PNG files,
// headless and in virtual time, for review by eye.
//
//   quibo-call-gallery --out DIR [--screen 390x844] [--buttons]
//
// Writes DIR/<screen>/01-waiting.png ... 07-call-ended-hint.png. The data folder is a fresh
// temporary one, so the user's own caller, photo and wallpapers are never read or changed.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "call/QBCallVC.h"
#include "call/QBViewSlideToAnswer.h"
#include "kit/backend/HeadlessBackend.h"
#include "kit/foundation/Console.h"
#include "kit/foundation/Preferences.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "storyboard/MainStoryboard.h"
#include "storyboard/QBCallVCScene.h"
#include "tools/GalleryEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Command-line settings: `out` has no default and must come from `--out`, while the screen size
// and the control style default to 390x844 and the slider.
struct Options {
  fs::path out;
  std::string screen = "390x844";
  QBCallVCScene::Controls controls = QBCallVCScene::Controls::slider;
};

// Any argument it does not know makes the whole parse fail, and so does `--out` or `--screen`
// given as the last argument with no value after it. For example, `--out x --screen` fails, and
// main then prints the usage and exits with 2.
std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      options.out = argv[++i];
    } else if (arg == "--screen" && i + 1 < argc) {
      options.screen = argv[++i];
    } else if (arg == "--buttons") {
      options.controls = QBCallVCScene::Controls::buttons;
    } else {
      return std::nullopt;
    }
  }
  if (options.out.empty()) return std::nullopt;
  return options;
}

class Gallery {
 public:
  Gallery(kit::HeadlessBackend& backend, Options options)
      : backend_(backend), options_(std::move(options)) {}

  int run() {
    const fs::path folder = options_.out / options_.screen;
    std::error_code error;
    // A failed create is not reported here; it shows up later as a failed write for every shot.
    fs::create_directories(folder, error);
    // Every stage starts with show(), which builds a fresh call screen; run then writes the
    // picture and closes the screen. The delays and virtual seconds set the state that each
    // picture catches.
    const std::vector<std::pair<std::string, std::function<void()>>> shots = {
        {"01-waiting", [&] { show(3, 0.5); }},
        {"02-calling-wallpaper", [&] { show(2, 2.5); }},
        {"03-calling-photo",
         [&] {
           // Must be set before show(), because show() reads it to decide whether to write or
           // remove the caller photo.
           withPhoto_ = true;
           show(2, 2.5);
         }},
        {"04-connecting",
         [&] {
           show(2, 2.5);
           answerBySliding();
           backend_.advance(0.1);
         }},
        {"05-answer-0-07",
         [&] {
           show(2, 2.5);
           answerBySliding();
           backend_.advance(0.2 + 7.0);
         }},
        {"06-cancelled",
         [&] {
           show(2, 2.5);
           answerBySliding();
           // 12.2 virtual seconds after answering, then a tap on the slide panel's centre.
           backend_.advance(12.2);
           backend_.tap(slideCenter());  // the red thumb hangs up
           backend_.advance(0.3);
         }},
        {"07-call-ended-hint",
         [&] {
           show(2, 2.5);
           // Ends the call through the button handler, not through a tap.
           screen_->onButtonCancel();
           backend_.advance(1.5);
           // A tap at the horizontal middle of the screen, 200 points from the top.
           backend_.tap({kit::Screen::main().bounds().size.width / 2, 200});
           backend_.advance(0.6);
         }},
    };
    int failures = 0;
    // The photo flag is cleared before each stage, so only the stage that sets it draws the photo.
    // close() runs even after a failed write, so the next shot starts with start_ bare again.
    for (const auto& [name, stage] : shots) {
      withPhoto_ = false;
      stage();
      if (!gallery::writeShot(backend_, folder / (name + ".png"))) ++failures;
      close();
    }
    return failures == 0 ? 0 : 1;
  }

 private:
  /// Builds a fresh screen and shows it for `seconds` of virtual time.
  void show(int delay, double seconds) {
    // The photo file is written or removed on every show(), so a photo left by one shot cannot
    // appear in the next.
    const fs::path photo = fs::path(ICFileManager::shared().wallpapersDirectory()) / "contact.png";
    std::error_code error;
    if (withPhoto_) {
      gallery::writeCallerPhoto(photo);
    } else {
      fs::remove(photo, error);
    }
    screen_ = QBCallVCScene::build(options_.controls);
    screen_->setDelay(delay);
    start_->present(screen_, false);
    backend_.advance(seconds);
  }

  /// The slide panel's centre in window points.
  kit::Point slideCenter() {
    auto slide = screen_->viewSlide.lock();
    const auto frame = slide->frame();
    return slide->superview()->convertToWindow(
        {frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
  }

  /// Answers the way a user does: the thumb dragged from the left end to the right end.
  void answerBySliding() {
    auto slide = screen_->viewSlide.lock();
    const auto center = slideCenter();
    // Half the width minus half the height is the distance from the centre to the thumb at either
    // end. For a 300×60 panel that is 120, so the drag runs from centre−120 to centre+130, ending
    // 10 points past the end, over 0.4 s.
    const double reach = slide->bounds().size.width / 2 - slide->bounds().size.height / 2;
    backend_.drag({center.x - reach, center.y}, {center.x + reach + 10, center.y}, 0.4);
  }

  void close() {
    // The one second of virtual time lets the dismissal finish before the next screen is presented
    // over start_.
    start_->dismiss(false);
    backend_.advance(1);
    screen_.reset();
  }

 public:
  // Must be called before run(): start_ stays the window's root for the whole run, and every
  // screen is presented over it.
  void setUp() { kit::setRootViewController(backend_.window(), start_); }

 private:
  kit::HeadlessBackend& backend_;
  Options options_;
  std::shared_ptr<kit::ViewController> start_ = std::make_shared<kit::ViewController>();
  std::shared_ptr<QBCallVC> screen_;
  bool withPhoto_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  auto options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: quibo-call-gallery --out DIR [--screen 390x844] [--buttons]\n");
    return 2;
  }
  // The Environment lives until main returns, so its temporary folder stays in place for every
  // shot and is removed afterwards.
  gallery::Environment environment("quibo-call-gallery", options->screen);
  if (!environment.ok()) return 1;
  // These are set after the Environment exists, because its constructor resets the preferences.
  auto& preferences = kit::Preferences::standard();
  preferences.setBoolean(QBKeys::toneMute, true);
  preferences.setBoolean(QBKeys::toneVibro, false);

  kit::HeadlessBackend backend;
  // The call scene is registered before any QBCallVCScene::build runs.
  registerMainStoryboard();
  Gallery gallery(backend, *options);
  gallery.setUp();
  return gallery.run();
}
