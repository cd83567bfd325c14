/*
 * Tests a Button's per-state content, its layout and its drawing, each on a fresh 56-point square
 * button that the fixture makes. State content is read back through title(), titleColor() and the
 * title label shown. Layout is checked through frames after layoutIfNeeded, and drawing through
 * single pixels of a snapshot at one pixel per point. press and release send a touch at (10, 10)
 * straight to the button, so no window takes part.
 */
#include "kit/ui/Button.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/ViewRenderer.h"

namespace {

using kit::ControlState;
using kit::Rect;

constexpr std::uint32_t kOpaqueBlack = 0xFF000000;
constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;

/// A solid square picture of `points` points.
kit::Image square(double points, std::uint32_t argb = kOpaqueBlack) {
  // Points become whole pixels by truncation, so 20.7 would give a 20-pixel square; every size
  // used here is whole.
  return kit::Image::filled(static_cast<int>(points), static_cast<int>(points), argb);
}

/// The button's pixel at (x, y) points, drawn with its subviews at one pixel per point.
std::uint32_t pixelAt(kit::View& view, int x, int y) {
  // Layout runs first so the snapshot shows the frames for the current content. A failed snapshot
  // reads as 0, the same value the tests expect where nothing is drawn.
  view.layoutIfNeeded();
  std::optional<kit::Image> image = kit::ViewRenderer::snapshot(view, 1);
  return image ? image->pixel(x, y) : 0;
}

class ButtonTest : public testing::Test {
 protected:
  // gtest builds a new fixture for every test, so each test runs with the main run loop reset onto
  // its own VirtualClock.
  ButtonTest() { kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>()); }

  void press() {
    kit::Touch touch;
    touch.windowLocation = {10, 10};
    // The touch sets only a location, so its phase is Touch's default; release sets ended
    // explicitly.
    button_->touchesBegan(touch);
  }
  void release() {
    kit::Touch touch;
    touch.phase = kit::TouchPhase::ended;
    touch.windowLocation = {10, 10};
    button_->touchesEnded(touch);
  }

  std::shared_ptr<kit::Button> button_ = kit::make<kit::Button>(Rect::make(0, 0, 56, 56));
};

// Only the normal title, one highlighted title and one disabled colour are set. Every other state
// reads the normal value, and the title colour is white when none is set.
TEST_F(ButtonTest, StateContentFallsBackToNormal) {
  button_->setTitle("Call");
  button_->setTitle("Calling", ControlState::highlighted);
  button_->setTitleColor(kit::Color::systemRed(), ControlState::disabled);
  struct Case {
    ControlState state;
    std::string title;
    kit::Color color;
  };
  const Case cases[] = {
      {ControlState::normal, "Call", kit::Color::whiteColor()},
      {ControlState::highlighted, "Calling", kit::Color::whiteColor()},
      {ControlState::selected, "Call", kit::Color::whiteColor()},
      {ControlState::disabled, "Call", kit::Color::systemRed()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    EXPECT_EQ(button_->title(c.state), c.title);
    EXPECT_EQ(button_->titleColor(c.state), c.color);
  }
}

TEST_F(ButtonTest, TitleLabelFollowsTheStateShown) {
  button_->setTitle("Mute");
  button_->setTitle("Muted", ControlState::selected);
  EXPECT_EQ(button_->titleLabel().text(), "Mute");
  // Selecting swaps the label to the selected title and deselecting swaps it back, with no layout
  // call in between.
  button_->setSelected(true);
  EXPECT_EQ(button_->titleLabel().text(), "Muted");
  button_->setSelected(false);
  EXPECT_EQ(button_->titleLabel().text(), "Mute");
}

TEST_F(ButtonTest, HighlightedBackgroundImageFlashesOnlyWhilePressed) {
  button_->setBackgroundImage(kit::onePixelImage(kit::Color::systemRed()),
                              ControlState::highlighted);
  std::uint32_t red = kit::onePixelImage(kit::Color::systemRed()).pixel(0, 0);
  // The button has no image or title, so points near its corners stay empty until the press shows
  // the highlighted background, which covers the whole 56-point square.
  EXPECT_EQ(pixelAt(*button_, 5, 50), 0u);
  press();
  EXPECT_EQ(pixelAt(*button_, 5, 50), red);  // stretched over the whole bounds
  EXPECT_EQ(pixelAt(*button_, 50, 5), red);
  release();
  EXPECT_EQ(pixelAt(*button_, 5, 50), 0u);
}

// The image box is the bounds less the insets. An image larger than the box is shrunk to fit it,
// and a smaller one keeps its size and is centred. At 56 points with 16 on every side the box is
// 24 square at (16, 16), so a 10-point image sits at 16 + (24 - 10) / 2 = 23. A second inset of 10
// moves the box's left edge, giving x = 10 + (46 - 20) / 2 = 23 while y stays (56 - 20) / 2 = 18.
TEST_F(ButtonTest, ImageEdgeInsetsShrinkTheImageBox) {
  struct Case {
    double buttonSize;
    kit::EdgeInsets insets;
    double imageSize;
    Rect expected;
  };
  const Case cases[] = {
      {56, kit::EdgeInsets::all(16), 40, Rect::make(16, 16, 24, 24)},  // shrunk into the box
      {56, kit::EdgeInsets::all(16), 10, Rect::make(23, 23, 10, 10)},  // small: natural size
      {72, kit::EdgeInsets::all(24), 48, Rect::make(24, 24, 24, 24)},
      {56, {0, 10, 0, 0}, 20, Rect::make(23, 18, 20, 20)},  // shifted by half the difference
      {56, {}, 20, Rect::make(18, 18, 20, 20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttonSize);
    auto button = kit::make<kit::Button>(Rect::make(0, 0, c.buttonSize, c.buttonSize));
    button->setImage(square(c.imageSize));
    button->setImageEdgeInsets(c.insets);
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView().frame(), c.expected);
  }
}

TEST_F(ButtonTest, ImageSitsLeftOfTheTitleAndTheGroupIsCentred) {
  auto button = kit::make<kit::Button>(Rect::make(0, 0, 300, 44));
  button->setImage(square(20));
  button->setTitle("Speaker");
  button->layoutIfNeeded();
  Rect image = button->imageView().frame();
  Rect title = button->titleLabel().frame();
  EXPECT_GT(title.width(), 0);
  EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
  // The image and title together are centred on x 150, the middle of 300 points, and the image is
  // centred on y 22.
  EXPECT_NEAR((image.minX() + title.maxX()) / 2, 150, 0.5);
  EXPECT_NEAR(image.midY(), 22, 0.5);
}

TEST_F(ButtonTest, ContentEdgeInsetsMoveTheContent) {
  button_->setImage(square(10));
  button_->setContentEdgeInsets({0, 0, 0, 20});  // room on the right for something else
  button_->layoutIfNeeded();
  // With 20 taken from the right, the content box is 36 wide, so the 10-point image sits at x =
  // (36 - 10) / 2 = 13 and y = (56 - 10) / 2 = 23.
  EXPECT_EQ(button_->imageView().frame(), Rect::make(13, 23, 10, 10));
}

TEST_F(ButtonTest, TemplateImageIsDrawnInTheTintColour) {
  button_->setImage(square(20));
  button_->setTintColor(kit::Color::rgb(255, 0, 0));
  // (28, 28) is the button's centre, inside the 20-point image that spans 18 to 38. The red tint
  // shows only while the image renders as a template, and alwaysOriginal turns that off again.
  EXPECT_EQ(pixelAt(*button_, 28, 28), kOpaqueBlack);
  button_->setImageRendersAsTemplate(true);
  EXPECT_EQ(pixelAt(*button_, 28, 28), kOpaqueRed);
  button_->setImageRenderingMode(kit::ImageRenderingMode::alwaysOriginal);
  EXPECT_EQ(pixelAt(*button_, 28, 28), kOpaqueBlack);
}

TEST_F(ButtonTest, SubviewsLetTouchesReachTheButton) {
  button_->setImage(square(20));
  button_->setTitle("Go");
  button_->layoutIfNeeded();
  // The point lies inside the centred image, yet hit testing returns the button itself rather than
  // a subview.
  EXPECT_EQ(button_->hitTest({28, 28}), button_.get());
}

}  // namespace
