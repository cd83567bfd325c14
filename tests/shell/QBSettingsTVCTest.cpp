/*
 * Tests the settings list, shown through EditorTest's show() with its scene registered per test.
 * SetUp routes every desktop URL scheme to a handler that records opened addresses in opened_, and
 * empties the clipboard; TearDown removes those handlers and restores the bundle's version and
 * build read when the fixture was constructed, since one test overrides them. cell() lays out,
 * scrolls the row into view and lays out again so the row's cell exists before it is read. The
 * tests cover row contents, address rows, the share sheet with and without a mail handler, the
 * disclaimer and the settings tab.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Strings.h"
#include "kit/services/DesktopURLOpener.h"
#include "kit/services/SystemURL.h"
#include "kit/systemui/ActivityViewController.h"
#include "kit/ui/Clipboard.h"
#include "shell/QBAppAddresses.h"
#include "shell/QBCellBasic.h"
#include "shell/QBColors.h"
#include "shell/QBDisclaimerVC.h"
#include "shell/QBSettingsTVC.h"
#include "storyboard/QBHomeVCScene.h"
#include "storyboard/QBSettingsTVCScene.h"
#include "storyboard/QBTabBarControllerScene.h"
#include "tests/editors/EditorFixture.h"

namespace {

class SettingsScreenTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The desktop's schemes open into a list instead of a browser.
    for (const auto& scheme : kit::DesktopURLOpener::schemes()) {
      // The handler captures this fixture, which is why TearDown clears every scheme again before
      // the fixture goes away.
      kit::SystemURL::setHandler(scheme,
                                 [this](const std::string& url) { opened_.push_back(url); });
    }
    // An empty clipboard lets the copy test see only the text its own action put there.
    kit::Clipboard::setText("");
  }
  void TearDown() override {
    for (const auto& scheme : kit::DesktopURLOpener::schemes()) {
      kit::SystemURL::setHandler(scheme, nullptr);
    }
    auto& bundle = kit::Bundle::main();
    // version_ and build_ are initialised when the fixture is constructed, before any test changes
    // the bundle, so this puts the original values back.
    bundle.configure({bundle.resourcesDirectory()}, version_, build_);
    EditorTest::TearDown();
  }

  void open() {
    QBSettingsTVCScene::registerIn(board());
    screen_ = &show<QBSettingsTVC>(QBSettingsTVCScene::kIdentifier);
  }
  kit::TableView& table() { return *screen_->tableView.lock(); }
  QBCellBasic& cell(int section, int row) {
    window_->layoutIfNeeded();
    table().scrollToRow({section, row}, false);
    window_->layoutIfNeeded();
    return dynamic_cast<QBCellBasic&>(*table().cellForRow({section, row}));
  }

  std::vector<std::string> opened_;
  QBSettingsTVC* screen_ = nullptr;
  const std::string version_ = kit::Bundle::main().version();
  const std::string build_ = kit::Bundle::main().build();
};

TEST_F(SettingsScreenTest, RowsShowTitlesIconsAndTheVersion) {
  auto& bundle = kit::Bundle::main();
  // With version "2.0" and build "7" the version row's subtitle reads "2.0 (7)".
  bundle.configure({bundle.resourcesDirectory()}, "2.0", "7");
  open();
  EXPECT_EQ(screen_->navigationItem().title, kit::L("t_settings"));
  ASSERT_EQ(table().numberOfSections(), 4);
  EXPECT_EQ(table().numberOfRows(0), 1);
  EXPECT_EQ(table().numberOfRows(1), 2);
  EXPECT_EQ(table().numberOfRows(2), 3);
  EXPECT_EQ(table().numberOfRows(3), 1);
  EXPECT_EQ(screen_->titleForHeader(table(), 0), kit::L("t_share"));
  EXPECT_EQ(screen_->titleForHeader(table(), 1), kit::L("t_legal_info"));
  EXPECT_EQ(screen_->titleForHeader(table(), 2), kit::L("t_info"));
  EXPECT_EQ(screen_->titleForHeader(table(), 3), kit::L("t_more"));

  struct Case {
    int section, row;
    const char* title;
    const char* icon;
  };
  const std::vector<Case> cases{
      {0, 0, "t_share", "ic_settings_share"},
      {1, 0, "t_privacy_policy", "ic_setting_privacy"},
      {1, 1, "t_disclaimer", "ic_disclaimer"},
      {2, 0, "t_rate", "ic_settings_appstore"},
      {2, 1, "t_visit_zembra", "ic_settings_visit"},
      {2, 2, "t_version", "ic_settings_version"},
      {3, 0, "t_extras", "ic_settings_more"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto& row = cell(c.section, c.row);
    // Only the version row shows a subtitle and has no disclosure indicator; every other row has
    // an empty subtitle.
    const bool version = c.section == 2 && c.row == 2;
    EXPECT_EQ(row.labelTitle.lock()->text(), kit::L(c.title));
    EXPECT_EQ(row.imageViewIcon.lock()->resourceName(), c.icon);
    EXPECT_EQ(row.labelSubtitle.lock()->text(), version ? "2.0 (7)" : "");
    EXPECT_EQ(row.labelSubtitle.lock()->textColor(), qb::accentGreen());
    EXPECT_EQ(row.accessoryType(), version ? kit::TableViewCellAccessory::none
                                           : kit::TableViewCellAccessory::disclosureIndicator);
  }
}

TEST_F(SettingsScreenTest, AddressRowsHandTheirAddressToTheDesktop) {
  struct Case {
    int section, row;
    std::string url;
  };
  // Each address row hands exactly one address to the recording handler, leaves nothing presented
  // over the navigation controller and ends deselected.
  const std::vector<Case> cases{
      {1, 0, QBAppAddresses::privacyPolicy()},
      {2, 0, "appstream://com.zembra.quibo3"},
      {2, 1, QBAppAddresses::developerPage()},
  };
  open();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    opened_.clear();
    tapRow(table(), c.section, c.row);
    EXPECT_EQ(opened_, std::vector<std::string>{c.url});
    EXPECT_EQ(kit::topMostViewController(), navigation_.get());
    EXPECT_FALSE(table().indexPathForSelectedRow());
  }
}

TEST_F(SettingsScreenTest, TheVersionRowOpensNothing) {
  open();
  // The opened count is compared before and after the tap, so the version row opens nothing
  // through any scheme, recorded or not.
  const int before = kit::SystemURL::openedCount();
  tapRow(table(), 2, 2);
  EXPECT_EQ(kit::SystemURL::openedCount(), before);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
  EXPECT_EQ(kit::topMostViewController(), navigation_.get());
}

TEST_F(SettingsScreenTest, AnAddressNobodyOpensChangesNothing) {
  // With the https handler removed, tapping the developer page row opens nothing and shows no
  // alert.
  kit::SystemURL::setHandler("https", nullptr);
  open();
  tapRow(table(), 2, 1);
  EXPECT_EQ(kit::topMostViewController(), navigation_.get());
  EXPECT_EQ(alertOnTop(), nullptr);
}

TEST_F(SettingsScreenTest, ShareOffersTheStorePageToCopyOrMail) {
  open();
  tapRow(table(), 0, 0);
  auto* sheet = dynamic_cast<kit::ActivityViewController*>(kit::topMostViewController());
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->activityItems(),
            std::vector<std::string>{"https://flathub.org/apps/com.zembra.quibo3"});
  EXPECT_EQ(sheet->message(), "https://flathub.org/apps/com.zembra.quibo3");
  // Copy puts the store page on the clipboard and closes the sheet; Mail opens a mailto address
  // whose body is the page percent-encoded, ":" becoming %3A and "/" becoming %2F.
  EXPECT_EQ(actionTitles(),
            (std::vector<std::string>{kit::L("b_copy"), kit::L("b_mail"), kit::L("b_cancel")}));
  selectAction(kit::L("b_copy"));
  EXPECT_EQ(kit::Clipboard::text(), "https://flathub.org/apps/com.zembra.quibo3");
  EXPECT_EQ(kit::topMostViewController(), navigation_.get());

  tapRow(table(), 0, 0);
  selectAction(kit::L("b_mail"));
  EXPECT_EQ(opened_, std::vector<std::string>{
                         "mailto:?body=https%3A%2F%2Fflathub.org%2Fapps%2Fcom.zembra.quibo3"});
}

TEST_F(SettingsScreenTest, WithoutAMailHandlerTheSheetOffersCopyOnly) {
  // Without a mailto handler the Mail action is left out of the sheet.
  kit::SystemURL::setHandler("mailto", nullptr);
  open();
  tapRow(table(), 0, 0);
  EXPECT_EQ(actionTitles(), (std::vector<std::string>{kit::L("b_copy"), kit::L("b_cancel")}));
}

TEST_F(SettingsScreenTest, TheDisclaimerRowShowsTheDisclaimerWithItsInsets) {
  open();
  tapRow(table(), 1, 1);
  advance(1);
  ASSERT_EQ(navigation_->viewControllers().size(), 2u);
  auto* disclaimer = dynamic_cast<QBDisclaimerVC*>(navigation_->topViewController());
  ASSERT_NE(disclaimer, nullptr);
  EXPECT_EQ(disclaimer->navigationItem().title, kit::L("t_disclaimer"));
  auto text = disclaimer->textView.lock();
  EXPECT_EQ(text->text(), kit::L("msg_disclaimer"));
  EXPECT_EQ(text->textContainerInset(), (kit::EdgeInsets{20, 12, 20, 12}));
  EXPECT_FALSE(text->isEditable());
}

TEST_F(SettingsScreenTest, TheSettingsTabShowsTheSettingsScreen) {
  QBSettingsTVCScene::registerIn(board());
  QBHomeVCScene::registerIn(board());
  // Both scenes are registered before the tab bar is built; tab 1 is a navigation controller whose
  // root is expected to be the settings screen.
  auto tabs = QBTabBarControllerScene::build(board());
  ASSERT_EQ(tabs->viewControllers().size(), 2u);
  auto& navigation = dynamic_cast<kit::NavigationController&>(*tabs->viewControllers()[1]);
  EXPECT_NE(dynamic_cast<QBSettingsTVC*>(navigation.viewControllers().at(0).get()), nullptr);
}

TEST(AppAddressesTest, StoreIdsAreAppStreamIds) {
  // Per these cases, dot-separated parts of letters, digits, underscores and hyphens pass, while
  // an empty id, leading, trailing or doubled dots, a slash, a space or a query are rejected.
  const std::vector<std::pair<const char*, bool>> cases{
      {"com.zembra.quibo3", true},
      {"org.example.App_2-x", true},
      {"", false},
      {".com.x", false},
      {"com..x", false},
      {"com.x.", false},
      {"com/x", false},
      {"com x", false},
      {"com.x?y=1", false},
  };
  for (const auto& [id, valid] : cases) {
    EXPECT_EQ(QBAppAddresses::isStoreId(id), valid) << id;
  }
}

}  // namespace
