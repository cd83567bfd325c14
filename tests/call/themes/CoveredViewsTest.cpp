// A video call in progress shows the caller's video over the whole screen: what lies under
// it (the photo, its blur, the dark layers) is not drawn, and every frame looks exactly as
// when everything is drawn. With and without a caller photo, on every video style.
#include <gtest/gtest.h>

#include <string>

#include "kit/ui/Occlusion.h"
#include "kit/ui/Screen.h"
#include "tests/call/themes/ThemedCallFixture.h"
#include "tests/support/PixelDifference.h"

namespace {

struct Case {
  const char* scene;
  QBTheme style;
  bool videoCoversTheScreen;
};

class CoveredViewsTest : public ThemedCallTest,
                         public testing::WithParamInterface<std::tuple<Case, bool>> {
 protected:
  /// The frame drawn as the window draws it and drawn with every view painted. A first
  /// drawing comes before both: pictures drawn at a new size are resampled on the fly
  /// until the size holds still, which may differ from the kept copy in the last bit.
  std::string differenceFromAFullDrawing() {
    (void)window_->snapshot(2);
    window_->setSkipsCoveredViews(true);
    const kit::Image skipping = window_->snapshot(2);
    window_->setSkipsCoveredViews(false);
    const kit::Image everything = window_->snapshot(2);
    window_->setSkipsCoveredViews(true);
    return test_support::difference(skipping, everything);
  }
};

TEST_P(CoveredViewsTest, SkippingCoveredViewsChangesNoPixel) {
  const auto& [call, withPhoto] = GetParam();
  if (withPhoto) giveCallerPhoto();
  showScene<QBCallVC>(call.scene, call.style);
  advance(1.5);
  EXPECT_EQ(differenceFromAFullDrawing(), "") << "ringing";
  answer();
  advance(2.5);
  EXPECT_EQ(differenceFromAFullDrawing(), "") << "in the call";
  if (call.videoCoversTheScreen) {
    const kit::View* cover =
        kit::findOccluder(window_->rootView(), kit::Screen::main().bounds(), 2).view;
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->className(), "VideoLayerView");
  }
  screen().onButtonCancel();
  advance(0.4);
  EXPECT_EQ(differenceFromAFullDrawing(), "") << "hanging up";
}

INSTANTIATE_TEST_SUITE_P(
    VideoStyles, CoveredViewsTest,
    testing::Combine(testing::Values(Case{"QBCallFaceTimeVideoVC", QBTheme::faceTime, true},
                                     Case{"QBCallWhatsAppVideoVC", QBTheme::whatsAppVideo, true},
                                     Case{"QBCallViberVideoVC", QBTheme::viberVideo, true},
                                     Case{"QBCallZoomVideoVC", QBTheme::zoomVideo, false},
                                     Case{"QBCallMessengerVideoVC", QBTheme::messengerVideo, false},
                                     Case{"QBCallTelegramVideoVC", QBTheme::telegramVideo, false}),
                     testing::Bool()),
    [](const auto& testCase) {
      return std::string(std::get<0>(testCase.param).scene).substr(6) +
             (std::get<1>(testCase.param) ? "WithPhoto" : "");
    });

}  // namespace
