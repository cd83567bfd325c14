// The permission prompt and the privacy page on the headless backend, driven the way
// scripts drive them (alert-action, permission, tap-view).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "kit/backend/HeadlessBackend.h"
#include "kit/backend/ScriptRunner.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Strings.h"
#include "kit/services/Permissions.h"
#include "kit/services/SystemURL.h"
#include "kit/systemui/PermissionPrompt.h"
#include "kit/systemui/PrivacySettingsVC.h"
#include "kit/ui/AlertController.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Switch.h"
#include "tests/support/TempDir.h"

namespace {

using kit::AuthorizationStatus;
using kit::Permission;
using kit::Permissions;

// State is built in the constructor: temp paths, English strings, a 375x667 screen at scale 2, and
// a headless backend whose window shows home_. It also installs the prompt and the privacy page,
// then advances 0.1 to settle. The destructor resets permissions and the settings URL handler,
// destroys the backend, and only then restores the 390x844 screen at scale 3.
class PermissionScreensTest : public testing::Test {
 protected:
  PermissionScreensTest() {
    kit::paths::setOverrideRoot(root_.path());
    kit::Strings::main().load("en");
    kit::Screen::main().configure({375, 667}, 2);
    backend_ = std::make_unique<kit::HeadlessBackend>();
    kit::setRootViewController(backend_->window(), home_);
    kit::PermissionPrompt::install();
    kit::PrivacySettingsVC::install();
    backend_->advance(0.1);
  }
  ~PermissionScreensTest() override {
    Permissions::reset();
    kit::SystemURL::setHandler(kit::SystemURL::kOpenSettingsURLScheme, nullptr);
    backend_.reset();
    kit::Screen::main().configure({390, 844}, 3);
    kit::paths::clearOverrideRoot();
  }

  // A fresh ScriptRunner per call returns 0 on success or a failure code such as kBadLine or
  // kStepFailed.
  int run(const std::string& script) { return kit::ScriptRunner(*backend_).run(script); }

  void request(Permission permission) {
    Permissions::requestAccess(permission,
                               [this](AuthorizationStatus status) { answers_.push_back(status); });
    // Advancing half a second lets the prompt be presented before the test looks for it.
    backend_->advance(0.5);
  }

  kit::AlertController* alertOnTop() {
    // Returns null when the top controller is not an alert.
    return dynamic_cast<kit::AlertController*>(kit::topMostViewController());
  }

  test_support::TempDir root_{"quibo-systemui"};
  std::unique_ptr<kit::HeadlessBackend> backend_;
  std::shared_ptr<kit::ViewController> home_ = std::make_shared<kit::ViewController>();
  std::vector<AuthorizationStatus> answers_;
};

TEST_F(PermissionScreensTest, ThePromptAsksInTheAppsWordsAndStoresTheAnswer) {
  struct Case {
    const char* action;
    AuthorizationStatus stored;
  };
  // "Don’t Allow" uses a typographic apostrophe, and alert-action must match the action title
  // exactly.
  for (const Case& c : {Case{"Allow", AuthorizationStatus::authorized},
                        Case{"Don’t Allow", AuthorizationStatus::denied}}) {
    SCOPED_TRACE(c.action);
    // Resetting to notDetermined makes the second round prompt again rather than answer from the
    // stored status.
    ASSERT_FALSE(Permissions::setStatus(Permission::contacts, AuthorizationStatus::notDetermined));
    answers_.clear();
    request(Permission::contacts);
    auto* alert = alertOnTop();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Quibo would like to access your contacts");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->style(), kit::AlertActionStyle::cancel);
    EXPECT_TRUE(answers_.empty());
    // The script taps the action by its title, then advances so the answer reaches the main queue.
    ASSERT_EQ(run(std::string("alert-action \"") + c.action + "\"\nadvance 0.1\n"), 0);
    EXPECT_EQ(answers_, std::vector<AuthorizationStatus>{c.stored});
    EXPECT_EQ(Permissions::status(Permission::contacts), c.stored);
    EXPECT_EQ(alertOnTop(), nullptr);
  }
}

TEST_F(PermissionScreensTest, ScriptsPresetPermissionsAndNameBadOnes) {
  // "photos" is the script name for photoLibrary. An unknown permission or status is a bad line.
  // alert-action with no alert, or with an unknown title, fails the step and sets error().
  ASSERT_EQ(run("permission photos denied\npermission camera restricted\n"), 0);
  EXPECT_EQ(Permissions::status(Permission::photoLibrary), AuthorizationStatus::denied);
  EXPECT_EQ(Permissions::status(Permission::camera), AuthorizationStatus::restricted);
  kit::ScriptRunner runner(*backend_);
  EXPECT_EQ(runner.run("permission location authorized\n"), kit::ScriptRunner::kBadLine);
  EXPECT_NE(runner.error().find("unknown permission \"location\""), std::string::npos);
  EXPECT_EQ(runner.run("permission photos yes\n"), kit::ScriptRunner::kBadLine);
  EXPECT_EQ(runner.run("alert-action Allow\n"), kit::ScriptRunner::kStepFailed);
  EXPECT_NE(runner.error().find("no alert"), std::string::npos);
  // Opening a prompt first makes the next failure concern the action's title rather than a missing
  // alert.
  request(Permission::microphone);
  EXPECT_EQ(runner.run("alert-action Maybe\n"), kit::ScriptRunner::kStepFailed);
  EXPECT_NE(runner.error().find("no action \"Maybe\""), std::string::npos);
}

TEST_F(PermissionScreensTest, TheSettingsURLOpensThePrivacyPageWhoseSwitchesStoreAnswers) {
  ASSERT_FALSE(Permissions::setStatus(Permission::photoLibrary, AuthorizationStatus::denied));
  ASSERT_FALSE(Permissions::setStatus(Permission::camera, AuthorizationStatus::restricted));
  ASSERT_FALSE(Permissions::setStatus(Permission::contacts, AuthorizationStatus::authorized));
  // The settings URL must open a navigation controller whose root is the privacy page.
  ASSERT_TRUE(kit::SystemURL::open(kit::SystemURL::kOpenSettingsURLString));
  backend_->advance(1);
  auto* navigation = dynamic_cast<kit::NavigationController*>(kit::topMostViewController());
  ASSERT_NE(navigation, nullptr);
  auto& page = dynamic_cast<kit::PrivacySettingsVC&>(*navigation->viewControllers()[0]);
  EXPECT_EQ(page.navigationItem().title, "Privacy");
  // Layout first, so the table's cells exist when cellForRow is called.
  backend_->window().layoutIfNeeded();
  auto switchOf = [&](int row) -> kit::Switch* {
    auto* cell = page.tableView().cellForRow({0, row});
    return cell ? dynamic_cast<kit::Switch*>(cell->accessoryView()) : nullptr;
  };
  // Rows 0 to 3 each need a switch. Row 0 is photos, row 1 camera and row 3 contacts.
  for (int row = 0; row < 4; ++row) ASSERT_NE(switchOf(row), nullptr) << row;
  EXPECT_FALSE(switchOf(0)->isOn());       // photos, denied
  EXPECT_FALSE(switchOf(1)->isEnabled());  // camera, restricted by the device
  EXPECT_TRUE(switchOf(3)->isOn());        // contacts
  // The script turns photos on and contacts off through their switches, then taps the right bar
  // button. That stores both answers and returns to home_.
  ASSERT_EQ(run("tap-view \"switch photos\"\nadvance 0.5\ntap-view \"switch contacts\"\n"
                "advance 0.5\ntap-view \"bar right\"\nadvance 1\n"),
            0);
  EXPECT_EQ(Permissions::status(Permission::photoLibrary), AuthorizationStatus::authorized);
  EXPECT_EQ(Permissions::status(Permission::contacts), AuthorizationStatus::denied);
  EXPECT_EQ(kit::topMostViewController(), home_.get());
}

TEST_F(PermissionScreensTest, UnknownURLsOpenNothing) {
  // With no handler registered for them, these URLs open nothing and return false.
  EXPECT_FALSE(kit::SystemURL::open("mailto:someone@example.org"));
  EXPECT_FALSE(kit::SystemURL::open("no scheme"));
}

}  // namespace
