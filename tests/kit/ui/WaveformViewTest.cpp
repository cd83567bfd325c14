// The trim handles of the waveform view, moved by a finger.
#include "kit/ui/WaveformView.h"

#include <gtest/gtest.h>

#include "tests/kit/ui/WindowFixture.h"

namespace {

class WaveformViewTest : public ui_test::WindowFixture {
 protected:
  WaveformViewTest() {
    // A 10-second sound on a 200-point track (12-point handles each side): 20 points a second.
    view_ = kit::make<kit::WaveformView>(kit::Rect::make(50, 100, 224, 80));
    view_->setWaveform(std::vector<float>(100, 0.5f), 10.0);
    view_->onSelectionChange = [this] { ++changes_; };
    auto content = kit::make<kit::View>();
    window_->setContentView(content);
    content->addSubview(view_);
    window_->layoutIfNeeded();
  }
  /// The window point of `seconds` on the track.
  static kit::Point at(double seconds) { return {50 + 12 + seconds * 20, 140}; }

  std::shared_ptr<kit::WaveformView> view_;
  int changes_ = 0;
};

TEST_F(WaveformViewTest, ANewWaveformSelectsAllOfIt) {
  EXPECT_EQ(view_->selectionStart(), 0);
  EXPECT_EQ(view_->selectionEnd(), 10);
}

TEST_F(WaveformViewTest, DraggingMovesTheNearerHandle) {
  drag(at(0), at(2.5), 0.2);
  EXPECT_NEAR(view_->selectionStart(), 2.5, 1e-9);
  EXPECT_EQ(view_->selectionEnd(), 10);
  drag(at(9.8), at(7), 0.2);
  EXPECT_NEAR(view_->selectionEnd(), 7, 1e-9);
  EXPECT_NEAR(view_->selectionStart(), 2.5, 1e-9);
  EXPECT_GT(changes_, 0);
}

TEST_F(WaveformViewTest, TheHandlesNeverCrossNorLeaveTheSound) {
  const struct {
    kit::Point from, to;
    double start, end;
  } cases[] = {
      {at(0), at(12), 10 - kit::WaveformView::kMinimumSelection, 10},  // start past the end
      {at(10), at(-5), 0, kit::WaveformView::kMinimumSelection},       // end past the start
      {at(0), {0, 140}, 0, 10},                                        // off the left edge
  };
  for (const auto& c : cases) {
    view_->setSelection(0, 10);
    drag(c.from, c.to, 0.2);
    EXPECT_NEAR(view_->selectionStart(), c.start, 1e-9);
    EXPECT_NEAR(view_->selectionEnd(), c.end, 1e-9);
  }
}

TEST_F(WaveformViewTest, WithoutASoundTouchesChangeNothing) {
  view_->setWaveform({}, 0);
  drag(at(0), at(5), 0.2);
  EXPECT_EQ(view_->selectionStart(), 0);
  EXPECT_EQ(view_->selectionEnd(), 0);
}

}  // namespace
