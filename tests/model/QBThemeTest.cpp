/*
 * Checks the theme catalogue: raw values follow declaration order, and each entry has a title, an
 * audio or video kind, a storyboard id and an icon. fullTitle adds the localized kind word. Stored
 * values outside the catalogue, or of the wrong type, read as default and are left in the store.
 * setCurrent stores and notifies on every call, and banners switch for the default theme after the
 * plain-look cut-over, each existing at both screen scales with card proportions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Date.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Image.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBTheme.h"
#include "model/QBUglyUI.h"
#include "tests/model/ModelFixture.h"

using ThemeTest = ModelTest;

TEST_F(ThemeTest, CatalogueInRawOrder) {
  struct Case {
    QBTheme theme;
    const char* title;
    bool video;
    bool audio;
    const char* storyboardId;
  } cases[] = {
      {QBTheme::default_, nullptr, false, false, "QBCallVC"},
      {QBTheme::faceTime, "FaceTime", true, false, "QBCallFaceTimeVideoVC"},
      {QBTheme::viberAudio, "Viber", false, true, "QBCallViberAudioVC"},
      {QBTheme::viberVideo, "Viber", true, false, "QBCallViberVideoVC"},
      {QBTheme::messengerAudio, "Messenger", false, true, "QBCallMessengerAudioVC"},
      {QBTheme::messengerVideo, "Messenger", true, false, "QBCallMessengerVideoVC"},
      {QBTheme::whatsAppAudio, "WhatsApp", false, true, "QBCallWhatsAppAudioVC"},
      {QBTheme::whatsAppVideo, "WhatsApp", true, false, "QBCallWhatsAppVideoVC"},
      {QBTheme::telegramAudio, "Telegram", false, true, "QBCallTelegramAudioVC"},
      {QBTheme::telegramVideo, "Telegram", true, false, "QBCallTelegramVideoVC"},
      {QBTheme::zoomAudio, "Zoom", false, true, "QBCallZoomAudioVC"},
      {QBTheme::zoomVideo, "Zoom", true, false, "QBCallZoomVideoVC"},
  };
  // The row index in cases is also the expected raw value, so reordering either the rows or the
  // enum breaks several checks at once.
  auto all = QBTheme::allCases();
  ASSERT_EQ(all.size(), std::size(cases));
  for (size_t i = 0; i < all.size(); ++i) {
    const auto& c = cases[i];
    EXPECT_EQ(all[i], c.theme);
    EXPECT_EQ(all[i].rawValue(), static_cast<int>(i));
    EXPECT_EQ(QBTheme::fromRawValue(static_cast<int>(i)), c.theme);
    // A null title marks the default theme, whose title comes from the localized t_default string
    // instead of a brand name.
    EXPECT_EQ(c.theme.title(), c.title ? std::string(c.title) : kit::L("t_default"));
    EXPECT_EQ(c.theme.isVideo(), c.video) << i;
    EXPECT_EQ(c.theme.isAudio(), c.audio) << i;
    EXPECT_EQ(c.theme.storyboardId(), c.storyboardId);
    // Only video themes use the FaceTime pad icon; audio themes and the default both get the
    // microphone.
    EXPECT_EQ(c.theme.kindIconName(), c.video ? "ic_pad_facetime" : "ic_microphone");
  }
}

TEST_F(ThemeTest, FullTitleAddsTheKindWord) {
  EXPECT_EQ(QBTheme(QBTheme::faceTime).fullTitle(), "FaceTime (" + kit::L("t_video") + ")");
  EXPECT_EQ(QBTheme(QBTheme::whatsAppAudio).fullTitle(), "WhatsApp (" + kit::L("t_audio") + ")");
  // The default theme has neither kind, so its full title is the bare title with no parenthesis.
  EXPECT_EQ(QBTheme(QBTheme::default_).fullTitle(), kit::L("t_default"));
}

TEST_F(ThemeTest, StoredValueOutsideTheCatalogueReadsAsDefault) {
  EXPECT_EQ(QBTheme::current(), QBTheme::default_);
  for (std::int64_t stored : {12, -1, 1000}) {
    store().setInteger(QBKeys::themeCurrent, stored);
    EXPECT_EQ(QBTheme::current(), QBTheme::default_) << stored;
    EXPECT_EQ(store().integer(QBKeys::themeCurrent), stored);  // never rewritten on read
    EXPECT_FALSE(QBTheme::fromRawValue(stored).has_value());
  }
  // A string stored under the integer key is not parsed; it reads as default too.
  store().setString(QBKeys::themeCurrent, "7");
  EXPECT_EQ(QBTheme::current(), QBTheme::default_);
}

TEST_F(ThemeTest, SettingStoresAndPostsEveryTime) {
  int posts = 0;
  auto token = kit::NotificationCenter::defaultCenter().addObserver(
      QBTheme::didChangeNotification(), [&] { ++posts; });
  QBTheme::setCurrent(QBTheme::telegramVideo);
  // The same theme set twice still posts twice, so a post does not mean the value changed.
  QBTheme::setCurrent(QBTheme::telegramVideo);
  kit::NotificationCenter::defaultCenter().removeObserver(token);
  EXPECT_EQ(posts, 2);
  EXPECT_EQ(QBTheme::current(), QBTheme::telegramVideo);
  // A second Preferences opened on the store's file sees the value written; 9 is telegramVideo's
  // raw value in the catalogue order above.
  kit::Preferences other(store().file());
  EXPECT_EQ(other.integer(QBKeys::themeCurrent), 9);
}

TEST_F(ThemeTest, DefaultBannerFollowsThePlainLook) {
  // At the cut-over instant itself the default banner is still the plain one; just after it, the
  // switch has happened, so the change is strictly after that instant.
  kit::date::setOverride(QBUglyUI::cutOverInstant);
  EXPECT_EQ(QBTheme(QBTheme::default_).bannerName(), "im_theme_banner_default_ugly");
  EXPECT_EQ(QBTheme(QBTheme::zoomAudio).bannerName(), "im_theme_banner_zoom_a");
  kit::date::setOverride(QBUglyUI::cutOverInstant + 1);
  EXPECT_EQ(QBTheme(QBTheme::default_).bannerName(), "im_theme_banner_default");
  for (auto theme : QBTheme::allCases()) {
    EXPECT_EQ(theme.banner().resourceName(), theme.bannerName());
  }
}

// The theme picker shows each banner aspect-filled in a card picture 1.26 times as high as
// wide: a banner of other proportions would lose its edges there, and a missing file for a
// screen scale would be drawn blurred from the other one.
TEST_F(ThemeTest, EveryBannerHasTheCardPictureProportionsAtBothScales) {
  std::vector<std::string> names = {"im_theme_banner_default_ugly"};
  for (auto theme : QBTheme::allCases()) names.push_back(theme.bannerName());
  // The global resource scale is saved and restored so later tests run at the scale they started
  // with.
  const double saved = kit::Image::resourceScale();
  for (const double scale : {1.0, 3.0}) {
    kit::Image::setResourceScale(scale);
    for (const auto& name : names) {
      const auto banner = kit::Image::resource(name);
      ASSERT_TRUE(banner) << name;
      // An image of another scale here would mean the lookup fell back to the other scale's file.
      EXPECT_EQ(banner->scale(), scale) << name << " has its own file at that scale";
      EXPECT_NEAR(banner->size().height / banner->size().width, 1.26, 0.01) << name;
    }
  }
  kit::Image::setResourceScale(saved);
}
