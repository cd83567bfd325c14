// quibo-theme-gallery: renders the themed call screens in every state to PNG files,
// headless and in virtual time, for review by eye.
//
//   quibo-theme-gallery --out DIR [--screen 390x844] [--scene QBCallWhatsAppAudioVC]
//   quibo-theme-gallery --out DIR [--screen 390x844] --contact-sheet
//   quibo-theme-gallery --banners DIR
//
// Writes DIR/<screen>/<scene>/<photo|no-photo>-01-waiting.png ... -05-ended.png for
// each themed scene (or the one named): waiting, ringing, connecting, three and a half seconds into
// the call and just after the hang-up, with a caller who has a photo and one who has
// none. Video screens show the built-in video message and the built-in test camera. The
// data folder is a fresh temporary one, so the user's own caller and pictures are never
// read or changed.
//
// With --contact-sheet it writes DIR/<screen>/contact-sheet.png and contact-sheet-photo.png
// instead: every style whose scene the storyboard has, in the order of the style
// catalogue, side by side (one column each), ringing, three and a half seconds into the call and
// just after the hang-up (one row each), without and with a caller photo; the shots they are made
// of stay in DIR/<screen>/contact/.
//
// With --banners it writes each style's banner (`QBTheme::bannerName()`, the default
// style's plain-look one too) into DIR as <name>.png and <name>@3x.png: the style's real
// screen in the state that tells it apart, drawn as a small phone on a blurred copy of
// itself, at the size of the theme picker's card picture (BannerArt.h).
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
#include "kit/foundation/Date.h"
#include "kit/foundation/Preferences.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/media/CameraSources.h"
#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/ViewController.h"
#include "model/ICFileManager.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBTheme.h"
#include "model/QBUglyUI.h"
#include "storyboard/MainStoryboard.h"
#include "tools/GalleryEnvironment.h"
#include "tools/theme-gallery/BannerArt.h"

namespace {

namespace fs = std::filesystem;

/// The themed scenes and the style each one belongs to.
const std::vector<std::pair<std::string, QBTheme>> kScenes = {
    {"QBCallWhatsAppAudioVC", QBTheme::whatsAppAudio},
    {"QBCallFaceTimeVideoVC", QBTheme::faceTime},
    {"QBCallWhatsAppVideoVC", QBTheme::whatsAppVideo},
    // Viber and Zoom
    {"QBCallViberAudioVC", QBTheme::viberAudio},
    {"QBCallViberVideoVC", QBTheme::viberVideo},
    {"QBCallZoomAudioVC", QBTheme::zoomAudio},
    {"QBCallZoomVideoVC", QBTheme::zoomVideo},
    // Messenger and Telegram
    {"QBCallMessengerAudioVC", QBTheme::messengerAudio},
    {"QBCallMessengerVideoVC", QBTheme::messengerVideo},
    {"QBCallTelegramAudioVC", QBTheme::telegramAudio},
    {"QBCallTelegramVideoVC", QBTheme::telegramVideo},
    // end Messenger and Telegram
};

struct Options {
  fs::path out;
  std::string screen = "390x844";
  std::string scene;  // all when empty
  bool contactSheet = false;
  fs::path banners;  // the banners' folder; none when empty
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      options.out = argv[++i];
    } else if (arg == "--screen" && i + 1 < argc) {
      options.screen = argv[++i];
    } else if (arg == "--scene" && i + 1 < argc) {
      options.scene = argv[++i];
    } else if (arg == "--contact-sheet") {
      options.contactSheet = true;
    } else if (arg == "--banners" && i + 1 < argc) {
      options.banners = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  if (!options.banners.empty()) return options.out.empty() ? std::optional(options) : std::nullopt;
  if (options.out.empty()) return std::nullopt;
  return options;
}

class Gallery {
 public:
  Gallery(kit::HeadlessBackend& backend, Options options)
      : backend_(backend), options_(std::move(options)) {}

  void setUp() { kit::setRootViewController(backend_.window(), start_); }

  int run() {
    if (!options_.banners.empty()) return renderBanners();
    if (options_.contactSheet) {
      return renderContactSheet(false) == 0 && renderContactSheet(true) == 0 ? 0 : 1;
    }
    int failures = 0;
    for (const auto& [scene, style] : kScenes) {
      if (!options_.scene.empty() && options_.scene != scene) continue;
      QBTheme::setCurrent(style);
      for (const bool photo : {false, true}) failures += renderScene(scene, photo);
    }
    return failures == 0 ? 0 : 1;
  }

 private:
  /// The states a contact sheet shows, one row each.
  std::vector<std::pair<std::string, std::function<void()>>> sheetStates() {
    return {{"ringing", [&] { backend_.advance(2.0); }},
            {"answered", [&] { ringAndAnswerFor(3.0); }},
            {"ended", [&] {
               ringAndAnswerFor(3.0);
               hangUp();
               backend_.advance(0.3);
             }}};
  }

  int renderContactSheet(bool photo) {
    const fs::path folder = options_.out / options_.screen / "contact";
    std::error_code error;
    fs::create_directories(folder, error);
    std::vector<std::vector<fs::path>> columns;  // per style, per state
    for (const QBTheme style : QBTheme::allCases()) {
      const std::string scene = style.storyboardId();
      if (!kit::Storyboard::named("Main").hasScene(scene)) continue;
      QBTheme::setCurrent(style);
      auto& column = columns.emplace_back();
      for (const auto& [state, stage] : sheetStates()) {
        show(scene, photo);
        stage();
        column.push_back(folder / ((photo ? "photo-" : "") + scene + "-" + state + ".png"));
        const bool written = gallery::writeShot(backend_, column.back());
        close();
        if (!written) return 1;
      }
    }
    const std::string sheet = photo ? "contact-sheet-photo.png" : "contact-sheet.png";
    return composeSheet(columns, options_.out / options_.screen / sheet);
  }

  /// Every banner: the default style's plain-look one and each style's own.
  int renderBanners() {
    std::error_code error;
    fs::create_directories(options_.banners / "shots", error);
    int failures = 0;
    for (const bool plain : {true, false}) {
      kit::date::setOverride(QBUglyUI::cutOverInstant + (plain ? -86400 : 86400));
      for (const QBTheme style : QBTheme::allCases()) {
        if (plain && style != QBTheme::default_) continue;
        failures += renderBanner(style);
      }
    }
    kit::date::setOverride(std::nullopt);
    fs::remove_all(options_.banners / "shots", error);
    return failures == 0 ? 0 : 1;
  }

  /// The style's screen where it looks most its own: the phone's ringing screen with its
  /// slide panel for the default style, three and a half seconds into the call for the services
  /// (their ringing screens are the phone's own).
  int renderBanner(QBTheme style) {
    QBTheme::setCurrent(style);
    const std::string name = style.bannerName();
    const fs::path shot = options_.banners / "shots" / (name + ".png");
    show(style.storyboardId(), false);
    if (style == QBTheme::default_) {
      backend_.advance(2.0);
    } else {
      ringAndAnswerFor(3.0);
    }
    const bool written = gallery::writeShot(backend_, shot);
    close();
    if (!written) return 1;
    const auto picture = kit::Image::fromFile(shot, kit::Screen::main().scale());
    if (!picture) return 1;
    int failures = 0;
    for (const double scale : {1.0, 3.0}) {
      const fs::path file =
          options_.banners / (name + (scale == 1.0 ? std::string() : "@3x") + ".png");
      if (auto failure = banner_art::draw(*picture, scale).writePng(file)) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), failure->c_str());
        ++failures;
      } else {
        std::printf("%s\n", file.c_str());
      }
    }
    return failures;
  }

  /// Puts the shots side by side at a third of their pixel size, a gap between them.
  static int composeSheet(const std::vector<std::vector<fs::path>>& columns, const fs::path& file) {
    constexpr double kShrink = 1.0 / 3.0;
    constexpr double kGap = 12;
    const auto cell = kit::Screen::main().bounds().size;  // a 3x shot at a third
    const double rows = columns.empty() ? 0.0 : static_cast<double>(columns.front().size());
    const double count = static_cast<double>(columns.size());
    const kit::Size sheet{count * (cell.width + kGap) + kGap, rows * (cell.height + kGap) + kGap};
    kit::Canvas canvas(sheet, 1);
    canvas.fillRect(kit::Rect::make(0, 0, sheet.width, sheet.height), kit::Color::white(0.92));
    for (std::size_t x = 0; x < columns.size(); ++x) {
      for (std::size_t y = 0; y < columns[x].size(); ++y) {
        const auto shot = kit::Image::fromFile(columns[x][y], 1 / kShrink);
        if (!shot) return 1;
        canvas.drawImage(
            *shot, kit::Rect::make(kGap + static_cast<double>(x) * (cell.width + kGap),
                                   kGap + static_cast<double>(y) * (cell.height + kGap), cell.width,
                                   cell.height));
      }
    }
    if (auto failure = canvas.snapshot().writePng(file)) {
      std::fprintf(stderr, "%s: %s\n", file.c_str(), failure->c_str());
      return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
  }

  int renderScene(const std::string& scene, bool photo) {
    const fs::path folder = options_.out / options_.screen / scene;
    std::error_code error;
    fs::create_directories(folder, error);
    const std::vector<std::pair<std::string, std::function<void()>>> shots = {
        {"01-waiting", [] {}},
        {"02-ringing", [&] { backend_.advance(2.0); }},
        {"03-connecting",
         [&] {
           ringAndAnswer();
           backend_.advance(0.1);
         }},
        {"04-answered-3s", [&] { ringAndAnswerFor(3.0); }},
        {"05-ended",
         [&] {
           ringAndAnswerFor(3.0);
           hangUp();
           backend_.advance(0.3);
         }},
    };
    int failures = 0;
    const std::string prefix = photo ? "photo-" : "no-photo-";
    for (const auto& [name, stage] : shots) {
      show(scene, photo);
      stage();
      if (!gallery::writeShot(backend_, folder / (prefix + name + ".png"))) ++failures;
      close();
    }
    return failures;
  }

  /// Builds a fresh screen ringing after two seconds (the start hint has gone by then)
  /// and shows it for half a second.
  void show(const std::string& scene, bool photo) {
    const fs::path file = fs::path(ICFileManager::shared().wallpapersDirectory()) / "contact.png";
    std::error_code error;
    if (photo) {
      gallery::writeCallerPhoto(file);
    } else {
      fs::remove(file, error);
    }
    screen_ = kit::Storyboard::named("Main").instantiate<QBCallVC>(scene);
    screen_->setDelay(2);
    start_->present(screen_, false);
    // The camera comes up on its worker: a little real time lets its first picture in.
    backend_.advanceWithRealTime(0.5);
  }

  /// Answers as the user does: the answer button where the screen shows one, else a drag
  /// of the slide panel's thumb to the end of its track (which turns it into the red
  /// hang-up thumb).
  void ringAndAnswer() {
    backend_.advance(2.0);
    auto slide = screen_->viewSlide.lock();
    auto thumb = slide ? slide->slide2->thumbView.lock() : nullptr;
    if (auto button = screen_->buttonAnswer.lock(); (button && isShown(*button)) || !thumb) {
      screen_->onButtonAnswer();
      return;
    }
    const kit::View& track = *slide->slide2;
    backend_.drag(thumb->convertToWindow(thumb->bounds().center()),
                  track.convertToWindow({track.bounds().width() - 2, track.bounds().height() / 2}),
                  0.3);
  }

  /// Rings, answers and lets the call run `seconds` after the connecting step, plus half a
  /// second: the call time ticks every whole second after the answer, and a picture taken
  /// on a tick would show the time before or after it by rounding.
  void ringAndAnswerFor(double seconds) {
    ringAndAnswer();
    backend_.advance(0.2 + seconds + 0.5);
  }

  /// Hangs up with a tap on the slide panel's red thumb where the panel shows, else as the
  /// screen's own end control does.
  void hangUp() {
    if (auto slide = screen_->viewSlide.lock(); slide && isShown(*slide)) {
      backend_.tap(slide->buttonCancel->convertToWindow(slide->buttonCancel->bounds().center()));
    } else {
      screen_->onButtonCancel();
    }
  }

  static bool isShown(const kit::View& view) {
    for (const kit::View* step = &view; step; step = step->superview()) {
      if (step->isHidden() || step->alpha() < 0.01) return false;
    }
    return true;
  }

  void close() {
    start_->dismiss(false);
    backend_.advance(1.5);
    screen_.reset();
  }

  kit::HeadlessBackend& backend_;
  Options options_;
  std::shared_ptr<kit::ViewController> start_ = std::make_shared<kit::ViewController>();
  std::shared_ptr<QBCallVC> screen_;
};

}  // namespace

int main(int argc, char** argv) {
  auto options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr,
                 "usage: quibo-theme-gallery --out DIR [--screen 390x844] [--scene NAME | "
                 "--contact-sheet]\n"
                 "       quibo-theme-gallery --banners DIR\n");
    return 2;
  }
  gallery::Environment environment("quibo-theme-gallery", options->screen);
  if (!environment.ok()) return 1;
  auto& preferences = kit::Preferences::standard();
  preferences.setBoolean(QBKeys::toneMute, true);
  preferences.setBoolean(QBKeys::toneVibro, false);
  // The built-in test camera: the same moving picture on every machine.
  kit::media::CameraSources::setCurrent(kit::media::CameraSources::named("test"));

  kit::HeadlessBackend backend;
  registerMainStoryboard();
  Gallery gallery(backend, *options);
  gallery.setUp();
  const int status = gallery.run();
  kit::media::CameraSources::setCurrent(nullptr);
  return status;
}
