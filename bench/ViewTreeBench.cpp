// The cost of one frame of a call screen sized view tree: drawing it, reading its
// presentation values while animations run, and hit testing.
#include <benchmark/benchmark.h>

#include <memory>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Canvas.h"
#include "kit/ui/Animation.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewRenderer.h"

namespace {

using kit::Color;
using kit::Rect;
using kit::View;

/// A 390x844 screen with 12 rounded cards of 4 children each (about 60 views).
std::shared_ptr<View> callScreenTree() {
  // Cards lie in three columns at x 20, 140, 260 and four rows at y 100, 260, 420, 580; card 11,
  // for example, is at (260, 580), 100 by 140.
  auto root = kit::make<View>(Rect::make(0, 0, 390, 844));
  root->setBackgroundColor(Color::black());
  for (int card = 0; card < 12; ++card) {
    auto view =
        kit::make<View>(Rect::make(20 + (card % 3) * 120, 100 + (card / 3) * 160, 100, 140));
    view->setBackgroundColor(Color::white(0.3, 0.5));
    view->layer().setCornerRadius(20);
    view->setClipsToBounds(true);
    for (int child = 0; child < 4; ++child) {
      auto inner = kit::make<View>(Rect::make(10, 10 + child * 30, 80, 24));
      inner->setBackgroundColor(Color::systemBlue());
      view->addSubview(inner);
    }
    root->addSubview(view);
  }
  return root;
}

// Puts the main run loop on a virtual clock, so animation time moves only when advance() is called
// and each benchmark starts from the same clock.
void startVirtualTime() {
  kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
}

void BM_DrawStillTree(benchmark::State& state) {
  startVirtualTime();
  auto root = callScreenTree();
  kit::Canvas canvas({390, 844}, 1);
  for (auto _ : state) kit::ViewRenderer::draw(*root, canvas);
}
BENCHMARK(BM_DrawStillTree)->Unit(benchmark::kMicrosecond);

void BM_DrawFadingTree(benchmark::State& state) {
  startVirtualTime();
  auto root = callScreenTree();
  // A ten second fade of every card to 0.2; advancing 5 leaves it halfway, so each draw reads
  // in-flight alpha values.
  kit::animate(10, [&] {
    for (const auto& card : root->subviews()) card->setAlpha(0.2);
  });
  kit::RunLoop::main().advance(5);
  kit::Canvas canvas({390, 844}, 1);
  for (auto _ : state) kit::ViewRenderer::draw(*root, canvas);
}
BENCHMARK(BM_DrawFadingTree)->Unit(benchmark::kMicrosecond);

void BM_PresentationValuesWhileMoving(benchmark::State& state) {
  startVirtualTime();
  auto root = callScreenTree();
  // Each card moves 50 down and rotates, both animated over 10; reading halfway gives interpolated
  // center and transform values.
  kit::animate(10, [&] {
    for (const auto& card : root->subviews()) {
      card->setCenter({card->center().x, card->center().y + 50});
      card->setTransform(kit::AffineTransform::rotation(1));
    }
  });
  kit::RunLoop::main().advance(5);
  for (auto _ : state) {
    for (const auto& card : root->subviews()) {
      benchmark::DoNotOptimize(card->presentationCenter());
      benchmark::DoNotOptimize(card->presentationTransform());
    }
  }
}
BENCHMARK(BM_PresentationValuesWhileMoving);

void BM_HitTest(benchmark::State& state) {
  startVirtualTime();
  auto root = callScreenTree();
  // The point (300, 600) is at (40, 20) inside card 11, within its first child's frame (10, 10,
  // 80, 24).
  for (auto _ : state) benchmark::DoNotOptimize(root->hitTest({300, 600}));
}
BENCHMARK(BM_HitTest);

}  // namespace
