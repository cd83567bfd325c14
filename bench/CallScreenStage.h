#pragma once
// A window showing call screens in virtual time at 1170 x 2532 pixels (390 x 844 points at
// scale 3), over a throwaway data folder, with sound discarded: what the call screen
// benchmarks draw on.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BuildInfo.h"
#include "call/QBCallVC.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Canvas.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/CameraSources.h"
#include "kit/media/RecordingAudioOutput.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"
#include "model/QBPreferenceKeys.h"
#include "storyboard/MainStoryboard.h"
#include "storyboard/QBCallVCScene.h"

/// A window showing call screens in virtual time, over a throwaway data folder.
class CallScreenStage {
 public:
  /// One frame at 60 frames a second.
  static constexpr double kFrame = 1.0 / 60;

  CallScreenStage() {
    // The video screens' tiles see the built-in test camera.
    kit::media::CameraSources::setCurrent(kit::media::CameraSources::named("test"));
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::Screen::main().configure({390, 844}, 3);
    char pattern[] = "/tmp/quibo-bench-XXXXXX";
    if (const char* root = mkdtemp(pattern)) dataRoot_ = root;
    kit::paths::setApplicationName("quibo3");
    kit::paths::setOverrideRoot(dataRoot_);
    kit::Bundle::main().configure({build_info::kSourceResources}, build_info::kVersion,
                                  build_info::kBuild);
    kit::Strings::main().load("en");
    kit::Preferences::resetStandard();
    kit::Preferences::standard().setBoolean(QBKeys::toneMute, true);
    kit::Preferences::standard().setBoolean(QBKeys::toneVibro, false);
    kit::media::AudioOutput::install(std::make_shared<kit::media::RecordingAudioOutput>(
        kit::media::RecordingAudioOutput::Samples::discard));
    registerMainStoryboard();
    window_ = std::make_unique<kit::Window>();
    kit::setRootViewController(*window_, start_);
  }
  ~CallScreenStage() {
    std::error_code ignored;
    std::filesystem::remove_all(dataRoot_, ignored);
  }

  /// A fresh screen of the scene `identifier` (the default call scene when empty),
  /// ringing, with its first frames drawn (caches warm).
  QBCallVC& ring(const std::string& identifier = "") {
    if (start_->presentedViewController()) start_->dismiss(false);
    screen_ = identifier.empty() ? std::shared_ptr<QBCallVC>(QBCallVCScene::build())
                                 : kit::Storyboard::named("Main").instantiate<QBCallVC>(identifier);
    screen_->setDelay(0);
    start_->present(screen_, false);
    for (int i = 0; i < 3; ++i) nextFrame();
    return *screen_;
  }

  /// Takes the call screen away, so that its shimmer stops asking for frames and the
  /// benchmarks that run after this one start from a quiet window.
  void leave() {
    if (start_->presentedViewController()) start_->dismiss(false);
    screen_.reset();
    nextFrame();
  }

  /// Moves one frame of virtual time and draws the window.
  void nextFrame() { after(kFrame); }

  /// Moves `seconds` of virtual time and draws the window.
  void after(double seconds) {
    kit::RunLoop::main().advance(seconds);
    window_->render(canvas_);
  }

 private:
  std::filesystem::path dataRoot_;
  std::unique_ptr<kit::Window> window_;
  std::shared_ptr<kit::ViewController> start_ = std::make_shared<kit::ViewController>();
  std::shared_ptr<QBCallVC> screen_;
  kit::Canvas canvas_{{390, 844}, 3};
};

/// The one stage of the benchmark program (its window and run loop are process-wide).
inline CallScreenStage& callScreenStage() {
  static CallScreenStage instance;
  return instance;
}
