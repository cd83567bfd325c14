// Steady frames of the twelve call styles (the themed screens and the default one) at
// 1170 x 2532 pixels, the whole scene as the window draws it: the ringing screen a second
// after it started, and the answered call a few seconds in. The video screens' answered
// frame shows a new video picture and a new camera picture every frame, as at 30 pictures
// a second; the player and the camera are paused and fed pictures made before the timing,
// so the figure is the main thread's drawing alone (VideoBench and CameraBench measure the
// decoding and the conversion). The goal is at most 6 ms of CPU a frame.
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

#include "bench/CallPictures.h"
#include "bench/CallScreenStage.h"
#include "call/QBVideoPlayer.h"
#include "call/themes/QBCallFaceTimeVideoVC.h"
// Messenger and Telegram
#include "call/themes/QBCallTelegramVideoVC.h"
// end Messenger and Telegram
#include "call/themes/QBCallWhatsAppVideoVC.h"
// Viber and Zoom
#include "call/themes/QBCallViberVideoVC.h"
#include "call/themes/QBCallZoomVideoVC.h"
#include "model/QBTheme.h"

namespace {

constexpr double kScale = 3;

struct Scene {
  const char* identifier;
  QBTheme style;
};
const Scene kScenes[] = {{"QBCallWhatsAppAudioVC", QBTheme::whatsAppAudio},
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
                         // The default style, so that the twelve are listed together.
                         {"QBCallVC", QBTheme::default_}};
constexpr int kLastScene = static_cast<int>(std::size(kScenes)) - 1;

QBCallVC& ringScene(const Scene& scene) {
  QBTheme::setCurrent(scene.style);
  auto& screen = callScreenStage().ring(scene.identifier);
  callScreenStage().after(1);
  return screen;
}

/// The camera tile of a video screen; null for an audio one.
FLCameraView* cameraTile(QBCallVC& screen) {
  if (auto* faceTime = dynamic_cast<QBCallFaceTimeVideoVC*>(&screen)) {
    return faceTime->viewCamera.get();
  }
  if (auto* whatsApp = dynamic_cast<QBCallWhatsAppVideoVC*>(&screen)) {
    return whatsApp->viewCamera.lock().get();
  }
  // Viber and Zoom
  if (auto* viber = dynamic_cast<QBCallViberVideoVC*>(&screen))
    return viber->viewCamera.lock().get();
  if (auto* zoom = dynamic_cast<QBCallZoomVideoVC*>(&screen)) return zoom->viewCamera.lock().get();
  // Messenger and Telegram
  if (auto* telegram = dynamic_cast<QBCallTelegramVideoVC*>(&screen)) {
    return telegram->viewCamera.get();
  }
  // end Messenger and Telegram
  return nullptr;
}

void BM_ThemedRingingFrame(benchmark::State& state) {
  ringScene(kScenes[state.range(0)]);
  for (auto _ : state) callScreenStage().nextFrame();
  callScreenStage().leave();
  state.SetLabel(kScenes[state.range(0)].identifier);
}
BENCHMARK(BM_ThemedRingingFrame)
    ->DenseRange(0, kLastScene)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

/// Pauses the video message and the camera (a screen may have no camera) so that only
/// the pictures given below reach the screen; true when the screen is a video screen
/// with both.
bool takeOverPictures(QBCallVC& screen, std::vector<kit::Image>& videos,
                      std::vector<kit::Image>& cameras) {
  auto* tile = cameraTile(screen);
  auto& player = QBVideoPlayer::shared();
  if (!player.avPlayer || !player.avPlayerLayer) return false;
  if (tile && !tile->videoPreviewLayer) return false;
  player.avPlayer->pause();
  videos = bench_pictures::videoPictures(*player.avPlayerLayer, kScale);
  if (!tile) return videos.size() == 2;
  if (tile->captureSession) tile->captureSession->stopRunning();
  cameras = bench_pictures::cameraPictures(*tile->videoPreviewLayer, kScale);
  return videos.size() == 2 && cameras.size() == 2;
}

void BM_ThemedAnsweredFrame(benchmark::State& state) {
  auto& screen = ringScene(kScenes[state.range(0)]);
  screen.onButtonAnswer();
  callScreenStage().after(3);  // the transition, the fades and a few ticks
  std::vector<kit::Image> videos, cameras;
  const bool video = takeOverPictures(screen, videos, cameras);
  if (QBTheme(kScenes[state.range(0)].style).isVideo() && !video) {
    state.SkipWithError("the built-in video or the test camera gave no pictures");
    callScreenStage().leave();
    return;
  }
  auto* tile = cameraTile(screen);
  std::size_t index = 0;
  for (auto _ : state) {
    if (video) {
      QBVideoPlayer::shared().avPlayerLayer->showVideoFrame(videos[index % 2]);
      if (tile) tile->videoPreviewLayer->showVideoFrame(cameras[index % 2]);
      ++index;
    }
    callScreenStage().nextFrame();
  }
  callScreenStage().leave();
  state.SetLabel(kScenes[state.range(0)].identifier);
}
BENCHMARK(BM_ThemedAnsweredFrame)
    ->DenseRange(0, kLastScene)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Messenger
constexpr int kCardFrames = 18;

/// The card animation's frames alone (scripts/count-frame-instructions.sh counts them).
[[gnu::noinline]] void drawCardFrames(CallScreenStage& stage) {
  for (int frame = 0; frame < kCardFrames; ++frame) stage.nextFrame();
}

/// The frames of the Messenger card animation: the caller's picture and its blur shrink
/// into the card over 0.3 s (18 frames), redrawn at every frame.
void BM_MessengerCardAnimationFrame(benchmark::State& state) {
  QBTheme::setCurrent(QBTheme::messengerAudio);
  auto& stage = callScreenStage();
  for (auto _ : state) {
    state.PauseTiming();
    auto& screen = stage.ring("QBCallMessengerAudioVC");
    stage.after(1);
    screen.onButtonAnswer();
    state.ResumeTiming();
    drawCardFrames(stage);
  }
  stage.leave();
  // Seconds of CPU a frame.
  state.counters["frame"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kCardFrames),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MessengerCardAnimationFrame)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
// end Messenger

}  // namespace
