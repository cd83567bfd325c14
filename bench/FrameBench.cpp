// The cost of producing one frame of a call-like screen at 1170 x 2532 pixels (390 x 844
// points at scale 3): a full-screen picture, a blur view over it, ten labels and three
// buttons. A whole frame (a new screen), a frame after one label changed (only its area is
// drawn again), and an unchanged screen, which must cost almost nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/VisualEffectView.h"
#include "kit/ui/Window.h"

namespace {

constexpr kit::Size kScreen{390, 844};
constexpr double kScale = 3;

/// A full-screen picture with detail for the blur to chew on.
kit::Image picture() {
  kit::Canvas canvas(kScreen, kScale);
  for (int i = 0; i < 24; ++i) {
    const double x = (i * 53) % 390, y = (i * 97) % 844;
    canvas.fillEllipse(kit::Rect::make(x - 60, y - 60, 120 + i * 4, 120 + i * 4),
                       kit::Color::rgb((i * 40) % 256, (i * 90) % 256, (i * 150) % 256));
  }
  return canvas.snapshot();
}

/// The window of a call screen: picture, blur, ten labels, three buttons.
struct CallLikeScreen {
  CallLikeScreen() {
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::Screen::main().configure(kScreen, kScale);
    window = std::make_unique<kit::Window>();
    auto content = kit::make<kit::View>();
    window->setContentView(content);

    auto background = kit::make<kit::ImageView>(picture());
    background->setFrame(kit::Rect::make(0, 0, kScreen.width, kScreen.height));
    background->setContentMode(kit::ContentMode::aspectFill);
    content->addSubview(background);
    blur = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::dark);
    blur->setFrame(kit::Rect::make(0, 0, kScreen.width, kScreen.height));
    content->addSubview(blur);

    for (int i = 0; i < 10; ++i) {
      auto label = kit::make<kit::Label>("Caller line " + std::to_string(i + 1) + " 📞");
      label->setFont(kit::Font::system(i == 0 ? 34 : 17));
      label->setTextColor(kit::Color::whiteColor());
      label->setFrame(kit::Rect::make(24, 80 + i * 44, 342, 40));
      blur->contentView().addSubview(label);
      labels.push_back(label);
    }
    const char* titles[] = {"Remind Me", "Message", "Accept"};
    for (int i = 0; i < 3; ++i) {
      auto button = kit::make<kit::Button>(kit::Rect::make(24 + i * 118, 680, 106, 56));
      button->setTitle(titles[i]);
      button->setTitleColor(kit::Color::whiteColor());
      button->setBackgroundColor(kit::Color::systemGreen());
      button->layer().setCornerRadius(28);
      blur->contentView().addSubview(button);
    }
    window->render(canvas);
  }
  ~CallLikeScreen() {
    window.reset();
    kit::Screen::main().configure({390, 844}, 3);
  }

  std::unique_ptr<kit::Window> window;
  std::shared_ptr<kit::VisualEffectView> blur;
  std::vector<std::shared_ptr<kit::Label>> labels;
  kit::Canvas canvas{kScreen, kScale};
};

void BM_FullFrame(benchmark::State& state) {
  CallLikeScreen screen;
  for (auto _ : state) {
    screen.window->setNeedsDisplay();  // all of it, as for a new screen
    screen.window->render(screen.canvas);
    benchmark::ClobberMemory();
  }
  state.SetLabel("1170x2532, picture + blur + 10 labels + 3 buttons");
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

void BM_FrameAfterALabelChange(benchmark::State& state) {
  // A call timer ticking: one label changes, and only its area is drawn again.
  CallLikeScreen screen;
  int second = 0;
  for (auto _ : state) {
    screen.labels[1]->setText("00:" + std::to_string(10 + second++ % 50));
    benchmark::DoNotOptimize(screen.window->renderIfNeeded(screen.canvas));
  }
}
BENCHMARK(BM_FrameAfterALabelChange)->Unit(benchmark::kMillisecond);

void BM_RenderIfNeededWhenIdle(benchmark::State& state) {
  CallLikeScreen screen;
  for (auto _ : state) {
    benchmark::DoNotOptimize(screen.window->renderIfNeeded(screen.canvas));
  }
}
BENCHMARK(BM_RenderIfNeededWhenIdle)->Unit(benchmark::kNanosecond);

void BM_FrameWithNothingChanged(benchmark::State& state) {
  // A frame asked for while nothing visible changed (an animation in its delay): the
  // damage tracker walks the tree, finds nothing and nothing is drawn.
  CallLikeScreen screen;
  for (auto _ : state) {
    screen.window->render(screen.canvas);
    benchmark::DoNotOptimize(screen.window->lastDamage().size());
  }
}
BENCHMARK(BM_FrameWithNothingChanged)->Unit(benchmark::kMicrosecond);

}  // namespace
