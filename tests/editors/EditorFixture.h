#pragma once
// Editor tests: the call tests' fresh process (tests/support/AppEnvironment.h) with a
// window whose root is a navigation stack holding the caller editor, built from a
// storyboard of the test's own with the real editor scenes. The permission prompt and
// the privacy page are installed as the app installs them; the camera is the one a test
// chooses (none by default). A finger taps rows where a user would.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "editors/QBCallerTVC.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Image.h"
#include "kit/media/CameraSources.h"
#include "kit/systemui/ImagePickerController.h"
#include "kit/systemui/PermissionPrompt.h"
#include "kit/systemui/PhotoGridVC.h"
#include "kit/systemui/PrivacySettingsVC.h"
#include "kit/systemui/ThumbnailLoader.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Storyboard.h"
#include "kit/ui/Window.h"
#include "storyboard/QBCallerTVCScene.h"
#include "storyboard/QBImportTVCScene.h"
#include "storyboard/QBTextViewVCScene.h"
#include "tests/call/CallFixture.h"

class EditorTest : public CallTest {
 protected:
  void SetUp() override {
    CallTest::SetUp();
    window_ = std::make_unique<kit::Window>();
    QBCallerTVCScene::registerIn(board());
    QBTextViewVCScene::registerIn(board());
    QBImportTVCScene::registerIn(board());
    kit::PermissionPrompt::install();
    kit::PrivacySettingsVC::install();
    kit::media::CameraSources::setCurrent(nullptr);
  }

  void TearDown() override {
    navigation_.reset();
    window_.reset();
    kit::media::CameraSources::setCurrent(nullptr);
    CallTest::TearDown();
  }

  /// The test's own storyboard.
  kit::Storyboard& board() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    return kit::Storyboard::named(std::string("EditorTest.") + test->test_suite_name() + "." +
                                  test->name());
  }

  /// Shows the scene `identifier` at the root of a navigation stack in the window.
  template <class Screen>
  Screen& show(const std::string& identifier) {
    auto screen = board().instantiate<Screen>(identifier);
    navigation_ = std::make_shared<kit::NavigationController>(screen);
    kit::setRootViewController(*window_, navigation_);
    window_->layoutIfNeeded();
    advance(0.1);
    return *screen;
  }
  QBCallerTVC& showEditor() { return show<QBCallerTVC>(QBCallerTVCScene::kIdentifier); }

  static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }

 public:
  /// A finger's tap on a visible row of the table.
  void tapRow(kit::TableView& table, int section, int row) {
    window_->layoutIfNeeded();
    auto* cell = table.cellForRow({section, row});
    ASSERT_NE(cell, nullptr) << "row " << section << " " << row << " is not visible";
    tap(*cell);
  }
  void tap(kit::View& view) {
    const kit::Point middle = view.convertToWindow(view.bounds().center());
    window_->dispatchTouch(kit::TouchPhase::began, middle);
    advance(0.05);
    window_->dispatchTouch(kit::TouchPhase::ended, middle);
    advance(0.6);  // transitions and alerts settle
    window_->layoutIfNeeded();
  }

  /// Taps the first square of the photo grid on top of `picker` once its thumbnails are in.
  void tapFirstLibraryItem(kit::ImagePickerController& picker) {
    auto& grid = dynamic_cast<kit::PhotoGridVC&>(*picker.topViewController());
    grid.thumbnails().waitUntilIdle();
    advance(0.1);
    window_->layoutIfNeeded();
    auto* square = grid.collectionView().cellForItem({0, 0});
    ASSERT_NE(square, nullptr);
    tap(*square);
  }

  /// The alert or sheet on top, if any.
  static kit::AlertController* alertOnTop() {
    return dynamic_cast<kit::AlertController*>(kit::topMostViewController());
  }
  /// The titles of the actions of the alert or sheet on top.
  static std::vector<std::string> actionTitles() {
    std::vector<std::string> titles;
    if (auto* alert = alertOnTop()) {
      for (const auto& action : alert->actions()) titles.push_back(action->title());
    }
    return titles;
  }
  /// Selects the action titled `title` of the alert on top and lets it close.
  static void selectAction(const std::string& title) {
    auto* alert = alertOnTop();
    ASSERT_NE(alert, nullptr) << "no alert for " << title;
    for (const auto& action : alert->actions()) {
      if (action->title() == title) {
        alert->selectAction(action);
        advance(0.6);
        return;
      }
    }
    ADD_FAILURE() << "no action " << title;
  }

  /// A picture file of `width` x `height` pixels in the user's Pictures folder.
  static std::filesystem::path picture(const std::string& name, int width, int height,
                                       std::uint32_t argb = 0xFF3366CC) {
    const auto path = kit::paths::picturesDirectory() / name;
    std::filesystem::create_directories(path.parent_path());
    EXPECT_FALSE(kit::Image::filled(width, height, argb).writePng(path).has_value());
    return path;
  }

  static kit::Preferences& prefs() { return kit::Preferences::standard(); }

 protected:
  std::unique_ptr<kit::Window> window_;
  std::shared_ptr<kit::NavigationController> navigation_;
};
