// The scene kit: its placement helpers, and a themed call scene built from the default
// one with only what differs changed.
#include "storyboard/SceneKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storyboard/QBCallVCScene.h"
#include "tests/call/CallScreenFixture.h"

namespace {

using kit::Rect;

TEST(SceneKitTest, PlacesCentredAndStackedViewsWhereTheLayoutSays) {
  // centred puts the size's middle on the point: (195 - 50, 422 - 20) = (145, 402); centredAt
  // centres on x only, 195 - 31 / 2 = 179.5, and keeps the given top.
  EXPECT_EQ(scene::centred({195, 422}, {100, 40}), Rect::make(145, 402, 100, 40));
  EXPECT_EQ(scene::centredAt(195, 10, {31, 20}), Rect::make(179.5, 10, 31, 20));

  auto glyph = kit::make<kit::View>();
  auto caption = kit::make<kit::View>();
  auto third = kit::make<kit::View>();
  // Views stack around centre x 100 from top 4 with gaps of 8: the glyph spans y 4 to 32, the
  // caption 40 to 60, the third view 68 to 78, and the bottom 78 is returned.
  const double bottom = scene::stackCentred(
      100, 4, 8, {{*glyph, {28, 28}}, {*caption, {140, 20}}, {*third, {10, 10}}});
  EXPECT_EQ(glyph->frame(), Rect::make(86, 4, 28, 28));
  EXPECT_EQ(caption->frame(), Rect::make(30, 40, 140, 20)) << "8 below the glyph";
  EXPECT_EQ(third->frame(), Rect::make(95, 68, 10, 10));
  EXPECT_EQ(bottom, 78);
  EXPECT_EQ(scene::stackCentred(0, 5, 8, {}), 5) << "an empty stack ends where it starts";

  auto parent = kit::make<kit::View>(Rect::make(0, 0, 390, 844));
  // fullWidth takes the parent's whole width, 390, at the given y and height.
  EXPECT_EQ(scene::fullWidth(*parent, 100, 64), Rect::make(0, 100, 390, 64));
}

/// A themed screen: the base behaviour under another class name.
class ThemedScreen : public QBCallVC {
 public:
  // Only the class name changes, so the themed screen keeps the base behaviour.
  std::string className() const override { return "ThemedScreen"; }
};

class ThemedSceneTest : public CallScreenTest {};

TEST_F(ThemedSceneTest, AThemedSceneStartsFromTheDefaultAndChangesOnlyWhatDiffers) {
  auto plain = QBCallVCScene::build();
  // buildFor starts from the default scene, names the root view, then lets the closure change
  // fonts, hidden views and layout constants; views the closure does not touch keep the default
  // frames.
  auto themed = QBCallVCScene::buildFor<ThemedScreen>(
      "QBCallThemedVC", QBCallVCScene::Controls::slider, [](QBCallVCScene::Views& views) {
        views.labelCaller->setFont(kit::Font::system(28, kit::FontWeight::semibold));
        views.viewAdditionalPad->setHidden(true);
        views.callerTop->setConstant(120);
      });
  EXPECT_EQ(themed->view().name(), "QBCallThemedVC");
  EXPECT_EQ(themed->labelCaller.lock()->font().size, 28);
  EXPECT_TRUE(themed->viewAdditionalPad.lock()->isHidden());
  EXPECT_EQ(themed->labelCaller.lock()->frame().minY(),
            plain->labelCaller.lock()->frame().minY() + 24)
      << "a changed layout constant moves what hangs on it";
  for (const char* name : {"viewSlide", "viewPad", "labelAnnotation", "buttonAnswer"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(themed->view().findByName(name)->frame(), plain->view().findByName(name)->frame());
  }
  // The themed screen runs the same call.
  screen_ = themed;
  // With a delay of 1 and one second advanced, the themed screen reaches calling just as the base
  // screen does.
  screen_->setDelay(1);
  start_->present(screen_, false);
  advance(1);
  EXPECT_EQ(screen_->state(), QBCallState::calling);
}

}  // namespace
