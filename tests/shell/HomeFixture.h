#pragma once
// Home screen tests: the call screen tests' fresh process (tests/support/AppEnvironment.h)
// on a 375 x 667 screen, and the app's tab bar built from a storyboard of its
// own: the real home scene plus stand-ins for the scheduler and one editor, so a test
// can see what the home screen opens without the other screens' code.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "kit/graphics/Image.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Storyboard.h"
#include "model/ICFileManager.h"
#include "shell/QBCellHomeCV.h"
#include "shell/QBHomeVC.h"
#include "shell/QBTabBarController.h"
#include "storyboard/QBHomeVCScene.h"
#include "storyboard/QBTabBarControllerScene.h"
#include "tests/call/CallScreenFixture.h"

/// A screen standing in for one that another part of the app provides.
class StandInScreen : public kit::ViewController {
 public:
  explicit StandInScreen(std::string sceneName) : scene(std::move(sceneName)) {}
  std::string className() const override { return "StandIn " + scene; }
  std::string scene;
};

class HomeTest : public CallScreenTest {
 protected:
  void SetUp() override {
    CallScreenTest::SetUp();
    kit::Screen::main().configure({375, 667}, 2);
    window_ = std::make_unique<kit::Window>();
    QBHomeVCScene::registerIn(board());
  }

  void TearDown() override {
    tabs_.reset();
    CallScreenTest::TearDown();
  }

  /// The test's own storyboard (a fresh one per test).
  kit::Storyboard& board() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    return kit::Storyboard::named(std::string("HomeTest.") + test->test_suite_name() + "." +
                                  test->name());
  }

  /// Registers a stand-in under `scene`; presented or pushed, it names itself.
  void provide(const std::string& scene) {
    board().registerScene(scene, [scene](kit::Storyboard&) {
      return std::make_shared<StandInScreen>(scene);
    });
  }

  /// Starts the app at its tab bar and lets the home screen settle.
  QBHomeVC& launch() {
    tabs_ = QBTabBarControllerScene::build(board());
    kit::setRootViewController(*window_, tabs_);
    window_->layoutIfNeeded();
    advance(1);
    return home();
  }

  QBHomeVC& home() {
    auto& navigation = dynamic_cast<kit::NavigationController&>(*tabs_->viewControllers()[0]);
    return dynamic_cast<QBHomeVC&>(*navigation.viewControllers()[0]);
  }
  kit::NavigationController& homeNavigation() {
    return dynamic_cast<kit::NavigationController&>(*tabs_->viewControllers()[0]);
  }
  kit::CollectionView& grid() { return *home().collectionView.lock(); }
  QBCellHomeCV& tile(int item) {
    auto* cell = grid().cellForItem({0, item});
    EXPECT_NE(cell, nullptr) << "tile " << item;
    return dynamic_cast<QBCellHomeCV&>(*cell);
  }
  std::string titleOf(int item) { return tile(item).labelTitle.lock()->text(); }
  std::string subtitleOf(int item) { return tile(item).labelSubtitle.lock()->text(); }

  /// Goes to another tab and back, so the home screen appears again.
  void leaveAndComeBack() {
    tabs_->setSelectedIndex(1);
    tabs_->setSelectedIndex(0);
    window_->layoutIfNeeded();
  }

  /// A decodable caller photo in the app's folder.
  static void storeCallerPhoto() {
    const auto path =
        std::filesystem::path(ICFileManager::shared().wallpapersDirectory()) / "contact.png";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_FALSE(kit::Image::filled(8, 8, 0xFF3366CC).writePng(path).has_value());
  }

 public:
  /// The middle of `view`'s card, in window points.
  static kit::Point centreOf(const kit::View& view) {
    return view.convertToWindow({view.bounds().midX(), view.bounds().midY()});
  }
  void down(kit::Point at) { window_->dispatchTouch(kit::TouchPhase::began, at); }
  void move(kit::Point to) { window_->dispatchTouch(kit::TouchPhase::moved, to); }
  void up(kit::Point at) { window_->dispatchTouch(kit::TouchPhase::ended, at); }

 protected:
  std::shared_ptr<QBTabBarController> tabs_;
};
