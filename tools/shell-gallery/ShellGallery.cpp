// quibo-shell-gallery: renders the app shell's screens (scheduler, settings with its share
// sheet and disclaimer, the after-call screen) to PNG files, headless and in
// virtual time, for review by eye.
//
//   quibo-shell-gallery --out DIR [--screen 390x844]
//
// Writes DIR/<screen>/<shot>.png. The data folder is a fresh temporary one, so the user's
// own settings are never read or changed.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editors/QBBehaviorTVC.h"
#include "kit/backend/HeadlessBackend.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "shell/QBNavigationController.h"
#include "shell/QBSchedulerTVC.h"
#include "shell/QBSettingsTVC.h"
#include "storyboard/MainStoryboard.h"
#include "tools/GalleryEnvironment.h"

namespace {

namespace fs = std::filesystem;

struct Options {
  fs::path out;
  std::string screen = "390x844";
};

std::optional<Options> parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--out" && i + 1 < argc) {
      options.out = argv[++i];
    } else if (arg == "--screen" && i + 1 < argc) {
      options.screen = argv[++i];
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
      : backend_(backend), options_(std::move(options)) {
    kit::setRootViewController(backend_.window(), start_);
  }

  int run() {
    const fs::path folder = options_.out / options_.screen;
    std::error_code error;
    fs::create_directories(folder, error);
    const std::vector<std::pair<std::string, std::function<void()>>> shots = {
        {"scheduler-01-open", [&] { openScheduler(); }},
        {"scheduler-02-picked-45-minutes",
         [&] {
           openScheduler();
           tapDelayRow(17);
           backend_.advance(1);
         }},
        {"settings-01-open", [&] { openInNavigation("QBSettingsTVC"); }},
        {"settings-02-share-sheet",
         [&] {
           openInNavigation("QBSettingsTVC");
           tapRow({0, 0});
         }},
        {"settings-03-disclaimer",
         [&] {
           openInNavigation("QBSettingsTVC");
           tapRow({1, 1});
         }},
        {"behavior-01-open", [&] { openInNavigation("QBBehaviorTVC"); }},
        {"behavior-02-wallpapers",
         [&] {
           openInNavigation("QBBehaviorTVC");
           scrollTo({2, 0});
         }},
    };
    int failures = 0;
    for (const auto& [name, stage] : shots) {
      stage();
      if (!gallery::writeShot(backend_, folder / (name + ".png"))) ++failures;
      close();
    }
    return failures == 0 ? 0 : 1;
  }

 private:
  /// Presents the scheduler as the home screen's call button does.
  void openScheduler() {
    auto navigation =
        kit::Storyboard::named("Main").instantiate<kit::NavigationController>("QBSchedulerNC");
    scheduler_ = std::dynamic_pointer_cast<QBSchedulerTVC>(navigation->viewControllers().front());
    start_->present(navigation, true);
    backend_.advance(1);
  }

  /// Presents the scene `identifier` at the root of the app's navigation stack, as its
  /// tab or tile shows it.
  void openInNavigation(const std::string& identifier) {
    auto screen = kit::Storyboard::named("Main").instantiate(identifier);
    auto navigation = std::make_shared<QBNavigationController>(screen);
    navigation->setModalPresentationStyle(kit::ModalPresentationStyle::fullScreen);
    table_ = tableOf(*screen);
    start_->present(navigation, false);
    backend_.advance(1);
  }

  static std::weak_ptr<kit::TableView> tableOf(kit::ViewController& screen) {
    if (auto* settings = dynamic_cast<QBSettingsTVC*>(&screen)) return settings->tableView;
    if (auto* behavior = dynamic_cast<QBBehaviorTVC*>(&screen)) return behavior->tableView;
    return {};
  }

  /// Scrolls the row of the open table into view.
  kit::TableViewCell* scrollTo(const kit::IndexPath& path) {
    auto table = table_.lock();
    if (!table) return nullptr;
    table->scrollToRow(path, false);
    backend_.window().layoutIfNeeded();
    return table->cellForRow(path);
  }

  /// Scrolls the row of the open table into view and taps it.
  void tapRow(const kit::IndexPath& path) {
    if (auto* cell = scrollTo(path)) {
      const auto bounds = cell->bounds();
      backend_.tap(cell->convertToWindow(
          {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2}));
      backend_.advance(1);
    }
  }

  /// Scrolls the delay row into view and taps it.
  void tapDelayRow(int row) {
    table_ = scheduler_->tableView;
    auto* cell = scrollTo({QBSchedulerTVC::delaySection, row});
    if (!cell) return;
    const auto bounds = cell->bounds();
    backend_.tap(cell->convertToWindow(
        {bounds.origin.x + bounds.size.width / 2, bounds.origin.y + bounds.size.height / 2}));
  }

  void close() {
    start_->dismiss(false);
    backend_.advance(1);
    scheduler_.reset();
    table_.reset();
  }

  kit::HeadlessBackend& backend_;
  Options options_;
  std::shared_ptr<kit::ViewController> start_ = std::make_shared<kit::ViewController>();
  std::shared_ptr<QBSchedulerTVC> scheduler_;
  std::weak_ptr<kit::TableView> table_;
};

}  // namespace

int main(int argc, char** argv) {
  auto options = parse(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: quibo-shell-gallery --out DIR [--screen 390x844]\n");
    return 2;
  }
  gallery::Environment environment("quibo-shell-gallery", options->screen);
  if (!environment.ok()) return 1;

  kit::HeadlessBackend backend;
  registerMainStoryboard();
  return Gallery(backend, *options).run();
}
