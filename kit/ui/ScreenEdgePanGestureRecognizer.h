#pragma once
// A horizontal pan that only starts at the left edge of its view and only rightwards: the
// swipe that takes a navigation stack back. A touch that lands further in fails at once,
// so drags inside the content (sliders, rows) never see their touches cancelled.

#include <functional>

#include "kit/ui/PanGestureRecognizer.h"

namespace kit {

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
 public:
  /// How far from the left edge (points) a touch may land and still start the pan.
  static constexpr double kEdgeWidth = 20;

  explicit ScreenEdgePanGestureRecognizer(Action action);

  /// Asked when a touch lands at the edge; false fails the gesture (nothing to go back to).
  void setShouldBegin(std::function<bool()> shouldBegin) { shouldBegin_ = std::move(shouldBegin); }

  void touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;

 private:
  std::function<bool()> shouldBegin_;
  Point start_;
};

}  // namespace kit
