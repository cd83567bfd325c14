// quibo-video-gallery: renders the video message playing full-screen, as an answered
// video call shows it, to PNG files at two moments, headless and in virtual time.
//
//   quibo-video-gallery --out DIR [--screen 390x844] [--video 1|2] [--at 1.0,3.5]
//
// Writes DIR/<screen>/video-<n>-at-<seconds>.png. The shared video player plays the
// built-in video into a view that clips it, exactly as a call screen borrows its layer.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "call/QBVideoPlayer.h"
#include "kit/backend/HeadlessBackend.h"
#include "kit/foundation/Preferences.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBVideoMessage.h"
#include "tools/GalleryEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Defaults when a flag is absent; moments are seconds of virtual time after playback starts, shot
// in list order.
struct Options {
  fs::path out;
  std::string screen = "390x844";
  int video = 1;
  std::vector<double> moments = {1.0, 3.5};
};

// Splits on commas, and each item must read entirely as a number of at least zero: "1.0,3.5" gives
// {1.0, 3.5}, while "1.0,x", "-1" or "" give nothing. The negated test also turns away NaN.
std::optional<std::vector<double>> parseMoments(const std::string& text) {
  std::vector<double> moments;
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    char* end = nullptr;
    const double value = std::strtod(item.c_str(), &end);
    if (end == item.c_str() || *end != '\0' || !(value >= 0)) return std::nullopt;
    moments.push_back(value);
  }
  if (moments.empty()) return std::nullopt;
  return moments;
}

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      options.out = argv[++i];
    } else if (arg == "--screen" && i + 1 < argc) {
      options.screen = argv[++i];
    } else if (arg == "--video" && i + 1 < argc) {
      // A non-numeric argument reads as 0 and fails the check below.
      options.video = std::atoi(argv[++i]);
      if (options.video != 1 && options.video != 2) return std::nullopt;
    } else if (arg == "--at" && i + 1 < argc) {
      auto moments = parseMoments(argv[++i]);
      if (!moments) return std::nullopt;
      options.moments = *moments;
    } else {
      return std::nullopt;
    }
  }
  if (options.out.empty()) return std::nullopt;
  return options;
}

// Two decimals keep names uniform: 3.5 becomes "3.50", so the shot is video-1-at-3.50.png.
std::string secondsText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: quibo-video-gallery --out DIR [--screen 390x844] [--video 1|2] "
                 "[--at 1.0,3.5]\n");
    return 2;
  }
  gallery::Environment environment("quibo-video-gallery", options->screen);
  if (!environment.ok()) return 1;
  kit::Preferences::standard().setInteger(QBKeys::behaviorVideoEnd, 0);
  // The built-in records are counted from zero, so --video 2 picks record 1.
  QBVideoMessage::setCurrent(QBVideoRecord::builtIn(options->video - 1));

  kit::HeadlessBackend backend;
  auto screen = std::make_shared<kit::ViewController>();
  kit::setRootViewController(backend.window(), screen);
  auto videoView = kit::make<kit::View>();
  // A black view over the whole screen that clips the player's layer, as a call screen's video
  // area does.
  videoView->setFrame(kit::Screen::main().bounds());
  videoView->setBackgroundColor(kit::Color::rgb(0, 0, 0));
  videoView->setClipsToBounds(true);
  screen->view().addSubview(videoView);

  // Playback starts before the layer joins the view, so virtual time counts from here.
  QBVideoPlayer::shared().play();
  videoView->addSubview(QBVideoPlayer::shared().avPlayerLayer);

  const fs::path folder = options->out / options->screen;
  std::error_code error;
  fs::create_directories(folder, error);
  int failures = 0;
  double now = 0;
  // Each step advances by the gap since the previous moment, so moments stay measured from the
  // start: 1.0,3.5 advances 1.0, then 2.5.
  for (double moment : options->moments) {
    backend.advance(moment - now);
    now = moment;
    const fs::path file = folder / ("video-" + std::to_string(options->video) + "-at-" +
                                    secondsText(moment) + ".png");
    // A failed shot is counted and the remaining moments are still shot; any failure makes the
    // exit status 1.
    if (!gallery::writeShot(backend, file)) ++failures;
  }
  QBVideoPlayer::shared().stop();
  return failures == 0 ? 0 : 1;
}
