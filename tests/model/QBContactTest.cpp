/*
 * Checks how QBContact reads the caller's name, label and photo from preferences and the
 * wallpapers folder, falling back to localised defaults and the ic_contact picture.
 */
#include <gtest/gtest.h>

#include "kit/foundation/Strings.h"
#include "model/ICFileManager.h"
#include "model/QBContact.h"
#include "model/QBPreferenceKeys.h"
#include "tests/model/ModelFixture.h"

using ContactTest = ModelTest;

TEST_F(ContactTest, NameAndLabelFallBackOnlyWhenAbsent) {
  EXPECT_EQ(QBContact::name(), kit::L("t_def_contact"));
  EXPECT_EQ(QBContact::label(), kit::L("t_def_label"));
  EXPECT_NE(QBContact::name(), "t_def_contact");  // the table has a text for it

  // An empty stored name is returned as is; only an absent key falls back.
  store().setString(QBKeys::contactName, "");
  store().setString(QBKeys::contactLabel, "work");
  EXPECT_EQ(QBContact::name(), "");
  EXPECT_EQ(QBContact::label(), "work");
}

TEST_F(ContactTest, NoPhotoGivesThePlaceholder) {
  EXPECT_FALSE(QBContact::hasPhoto());
  EXPECT_FALSE(QBContact::photoPath().has_value());
  EXPECT_EQ(QBContact::photo().resourceName(), "ic_contact");
}

TEST_F(ContactTest, UnreadablePhotoCountsAsPhotoButShowsThePlaceholder) {
  writeFile(ICFileManager::shared().wallpapersDirectory() + "/contact.png", "not a picture");
  // hasPhoto is true for any contact.png, readable or not, while photo() falls back when the file
  // cannot be decoded.
  EXPECT_TRUE(QBContact::hasPhoto());
  EXPECT_EQ(QBContact::photo().resourceName(), "ic_contact");
}

TEST_F(ContactTest, SavedPhotoIsRead) {
  auto png = kit::Image::filled(4, 6, 0xFF112233).encodePng();
  ASSERT_TRUE(ICFileManager::shared()
                  .saveFile(png, "contact.png", ICFileManager::shared().wallpapersDirectory())
                  .ok());
  EXPECT_EQ(*QBContact::photoPath(),
            ICFileManager::shared().wallpapersDirectory() + "/contact.png");
  auto photo = QBContact::photo();
  EXPECT_EQ(photo.widthPx(), 4);
  EXPECT_EQ(photo.heightPx(), 6);
  // A decoded user photo has no resource name, which sets it apart from the placeholder.
  EXPECT_EQ(photo.resourceName(), "");
}
