// quibo-camera-gallery: the camera tile of the video call screens on the built-in test
// camera, headless and in virtual time, for review by eye.
//
//   quibo-camera-gallery --out DIR [--screen 390x844]
//
// Writes DIR/<screen>/01-front.png ... 06-no-camera.png: the tile over a stand-in for the
// caller's video, a second later (the picture moves), after the pad's camera switch, with
// the camera turned off, filling the screen, and with no camera at all.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "call/AddShadow.h"
#include "call/FLCameraView.h"
#include "call/QBCameraPadActions.h"
#include "kit/backend/HeadlessBackend.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/CameraSources.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "storyboard/CallPadLayout.h"
#include "tools/GalleryEnvironment.h"

namespace {

namespace fs = std::filesystem;

class Gallery {
 public:
  explicit Gallery(kit::HeadlessBackend& backend) : backend_(backend) {}

  int run(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    const std::vector<std::pair<std::string, std::function<void()>>> shots = {
        {"01-front", [] {}},
        {"02-front-1s-later", [&] { advance(1.0); }},
        {"03-back-after-switch",
         [&] {
           pad_->onSwitch();
           advance(0.5);
         }},
        {"04-camera-off",
         [&] {
           pad_->faceTime.lock()->setSelected(true);
           pad_->onCameraOn();
           advance(0.1);
         }},
        {"05-full-screen",
         [&] {
           tile_->setFrame(kit::Screen::main().bounds());
           tile_->layer().setCornerRadius(0);
           screen_->view().insertSubview(tile_, 0);  // under the pad
           advance(0.5);
         }},
        {"06-no-camera",
         [&] {
           kit::media::CameraSources::setCurrent(kit::media::CameraSources::named("none"));
           build();  // the tile finds no camera and stays empty
           advance(0.5);
         }},
    };
    int failures = 0;
    for (const auto& [name, stage] : shots) {
      build();
      stage();
      if (!gallery::writeShot(backend_, folder / (name + ".png"))) ++failures;
      kit::media::CameraSources::setCurrent(nullptr);
    }
    return failures == 0 ? 0 : 1;
  }

  void setUp() { kit::setRootViewController(backend_.window(), screen_); }

 private:
  /// A fresh call-like screen: a dark stand-in for the caller's video, the camera tile at
  /// the top right and the pad at the bottom, with the camera actions installed.
  void build() {
    kit::View& root = screen_->view();
    for (const auto& subview : std::vector(root.subviews())) subview->removeFromSuperview();
    root.setBackgroundColor(kit::Color::hex(0x2B3A4A));
    const kit::Size screen = kit::Screen::main().bounds().size;
    tile_ = kit::make<FLCameraView>(kit::Rect::make(screen.width - 116, 60, 100, 178));
    tile_->layer().setCornerRadius(10);
    tile_->setClipsToBounds(true);
    addShadow(*tile_);
    const kit::Size padSize = CallPadLayout::padSize();
    pad_ = CallPadLayout::makePad(kit::Rect::make((screen.width - padSize.width) / 2,
                                                  screen.height - padSize.height - 120,
                                                  padSize.width, padSize.height));
    root.addSubview(pad_);
    root.addSubview(tile_);
    installCameraPadActions(*pad_, screen_, tile_);
    advance(0.05);
  }

  /// Moves virtual time on, then lets the camera thread deliver the picture due now.
  void advance(double seconds) {
    backend_.advance(seconds);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < deadline) {
      if (kit::RunLoop::main().waitForQueued(0.05)) kit::RunLoop::main().runDue();
    }
  }

  kit::HeadlessBackend& backend_;
  std::shared_ptr<kit::ViewController> screen_ = std::make_shared<kit::ViewController>();
  std::shared_ptr<FLCameraView> tile_;
  std::shared_ptr<QBViewPad> pad_;
};

}  // namespace

int main(int argc, char** argv) {
  fs::path out;
  std::string screen = "390x844";
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    if (arg == "--out") {
      out = argv[i + 1];
    } else if (arg == "--screen") {
      screen = argv[i + 1];
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: quibo-camera-gallery --out DIR [--screen 390x844]\n");
    return 2;
  }
  gallery::Environment environment("quibo-camera-gallery", screen);
  if (!environment.ok()) return 1;
  kit::HeadlessBackend backend;
  kit::media::CameraSources::setCurrent(nullptr);
  Gallery gallery(backend);
  gallery.setUp();
  return gallery.run(out / screen);
}
