/*
 * A horizontal pan limited to touches landing within kEdgeWidth of the view's left edge.
 * touchBegan fails the gesture at once elsewhere, or when shouldBegin_ refuses, and records the
 * start point. touchMoved then fails a drag that moves kMinimumDistance leftwards while still
 * possible. Other touches go to the ordinary horizontal pan.
 */
#include "kit/ui/ScreenEdgePanGestureRecognizer.h"

#include <utility>

#include "kit/ui/View.h"

namespace kit {

ScreenEdgePanGestureRecognizer::ScreenEdgePanGestureRecognizer(Action action)
    : PanGestureRecognizer(std::move(action), PanAxis::horizontal) {}

void ScreenEdgePanGestureRecognizer::touchBegan(const Touch& touch) {
  if (state() != GestureState::possible) return;
  // Without a view there is no edge, so the gesture fails.
  const bool atEdge = view() && view()->convertFromWindow(touch.windowLocation).x < kEdgeWidth;
  if (!atEdge || (shouldBegin_ && !shouldBegin_())) {
    transition(GestureState::failed);
    return;
  }
  start_ = touch.windowLocation;
  PanGestureRecognizer::touchBegan(touch);
}

void ScreenEdgePanGestureRecognizer::touchMoved(const Touch& touch) {
  // A drag that heads left from the edge is not going back.
  if (state() == GestureState::possible && touch.windowLocation.x - start_.x <= -kMinimumDistance) {
    transition(GestureState::failed);
    return;
  }
  PanGestureRecognizer::touchMoved(touch);
}

}  // namespace kit
