#include "kit/backend/HeadlessBackend.h"

#include <algorithm>
#include <cmath>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/AudioOutput.h"
#include "kit/media/CameraSources.h"
#include "kit/media/Microphones.h"
#include "kit/media/RecordingAudioOutput.h"
#include "kit/services/IdleInhibitor.h"
#include "kit/ui/Animation.h"
#include "kit/ui/Clipboard.h"
#include "kit/ui/Screen.h"

namespace kit {

HeadlessBackend::HeadlessBackend() : clock_(std::make_shared<VirtualClock>()) {
  RunLoop::main().reset(clock_);
  // What would have come out of the speaker is recorded, in virtual time.
  media::AudioOutput::install(std::make_shared<media::RecordingAudioOutput>());
  // Cameras show the built-in test picture, the same on every machine.
  media::CameraSources::useTestCameraByDefault(true);
  // Recordings hear the built-in test voice.
  media::Microphones::useTestMicrophoneByDefault(true);
  window_ = std::make_unique<Window>();
  // Every run starts with an empty clipboard of its own, as a fresh session would.
  Clipboard::setProvider(
      {[this] { return clipboard_; }, [this](const std::string& text) { clipboard_ = text; }});
  // No display to keep awake: the wish is recorded for scripts and tests to check.
  IdleInhibitor::setSwitch([this](bool awake) {
    if (awake == keepsDisplayAwake_) return;
    keepsDisplayAwake_ = awake;
    displayAwakeChanges_.push_back({now(), awake});
  });
}

HeadlessBackend::~HeadlessBackend() {
  Clipboard::setProvider({});
  IdleInhibitor::setSwitch({});
  // Work still pending may point into the window's views; drop it before they go.
  RunLoop::main().reset(std::make_shared<VirtualClock>());
}

int HeadlessBackend::run() {
  RunLoop& loop = RunLoop::main();
  const double deadline = now() + runLimit_;
  while (!quitRequested_) {
    auto next = loop.secondsUntilNextEntry();
    if (!next) break;  // nothing can change any more
    if (now() + *next > deadline) {
      console::log("headless: stopped after " + std::to_string(static_cast<int>(runLimit_)) +
                   " s of virtual time with timers still pending");
      break;
    }
    loop.advance(*next);
  }
  return exitStatus_;
}

void HeadlessBackend::quit(int status) {
  quitRequested_ = true;
  exitStatus_ = status;
}

void HeadlessBackend::advance(double seconds) {
  RunLoop::main().advance(seconds);
}

void HeadlessBackend::advanceWithRealTime(double seconds) {
  RunLoop::main().waitForQueued(seconds);
  advance(seconds);
}

double HeadlessBackend::now() const {
  return RunLoop::main().now();
}

Canvas& HeadlessBackend::canvas() {
  const Screen& screen = Screen::main();
  const Size size = screen.bounds().size;
  if (!canvas_ || size != canvasSize_ || screen.scale() != canvasScale_) {
    canvas_ = std::make_unique<Canvas>(size, screen.scale());
    canvasSize_ = size;
    canvasScale_ = screen.scale();
    window_->setNeedsDisplay();  // a new canvas holds nothing yet
  }
  return *canvas_;
}

bool HeadlessBackend::renderFrame() {
  if (!window_->renderIfNeeded(canvas())) return false;
  ++framesDrawn_;
  return true;
}

Image HeadlessBackend::frame() {
  renderFrame();
  return canvas_->snapshot();
}

std::optional<std::string> HeadlessBackend::screenshot(const std::filesystem::path& path) {
  if (auto error = fs::createParentFolders(path)) return error;
  return frame().writePng(path);
}

void HeadlessBackend::touch(TouchPhase phase, Point location, int touchId) {
  window_->dispatchTouch(phase, location, touchId);
}

void HeadlessBackend::tap(Point location) {
  touch(TouchPhase::began, location);
  advance(kTapDuration);
  touch(TouchPhase::ended, location);
  advance(0);
}

void HeadlessBackend::doubleTap(Point location) {
  tap(location);
  advance(kDoubleTapGap);
  tap(location);
}

void HeadlessBackend::drag(Point from, Point to, double seconds) {
  const int steps =
      std::max(1, static_cast<int>(std::lround(std::max(seconds, 0.0) / kFrameInterval)));
  const double step = std::max(seconds, 0.0) / steps;
  touch(TouchPhase::began, from);
  for (int i = 1; i <= steps; ++i) {
    advance(step);
    const double t = static_cast<double>(i) / steps;
    touch(TouchPhase::moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
  }
  touch(TouchPhase::ended, to);
  advance(0);
}

void HeadlessBackend::longPress(Point location, double seconds) {
  touch(TouchPhase::began, location);
  advance(seconds);
  touch(TouchPhase::ended, location);
  advance(0);
}

void HeadlessBackend::typeText(const std::string& utf8) {
  window_->dispatchText(utf8);
  advance(0);
}

void HeadlessBackend::pressKey(const std::string& keyName) {
  window_->dispatchKey(keyName);
  advance(0);
}

void HeadlessBackend::dropFiles(const std::vector<std::string>& paths) {
  deliverDroppedFiles(paths);
  advance(0);
}

}  // namespace kit
