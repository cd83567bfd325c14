/*
 * Tests the Permissions service against a temporary config root and a main run loop driven by a
 * virtual clock. It covers the fresh state, stored prompt answers, decided permissions, shared
 * prompts, corrupt files and name round-trips. SetUp points paths at the temp folder before
 * resetting the run loop and Permissions, and TearDown resets Permissions while that override
 * still applies. installPrompter records each prompt and keeps its answer callback in answer_, so
 * the test decides when and how a prompt is answered. request records every completion status in
 * answers_, but completions arrive only once the main loop is advanced.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/Permissions.h"
#include "tests/support/TempDir.h"

namespace {

using kit::AuthorizationStatus;
using kit::Permission;
using kit::Permissions;

class PermissionsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The override root is set first, so the Permissions::reset below and every later file read or
    // write resolve inside the temp folder.
    kit::paths::setOverrideRoot(root_.path());
    // A fresh VirtualClock makes advance(0) run the queued main-queue work deterministically
    // instead of waiting on wall time.
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    Permissions::reset();
  }
  void TearDown() override {
    Permissions::reset();
    kit::paths::clearOverrideRoot();
  }

  /// A prompter that keeps the question open until the test answers it.
  void installPrompter() {
    // The callback is stored, not called, which leaves the prompt open. A later prompt overwrites
    // answer_, so a test can only answer the most recent one.
    Permissions::setPrompter([this](Permission permission, std::function<void(bool)> answer) {
      asked_.push_back(permission);
      answer_ = std::move(answer);
    });
  }

  // Each iteration passes its own completion, so times=3 makes three separate requests whose
  // statuses append to answers_ in completion order.
  void request(Permission permission, int times = 1) {
    for (int i = 0; i < times; ++i) {
      Permissions::requestAccess(
          permission, [this](AuthorizationStatus status) { answers_.push_back(status); });
    }
  }

  test_support::TempDir root_{"quibo-permissions"};
  std::vector<Permission> asked_;
  // Empty until the installed prompter runs. Afterwards it holds only the latest prompt's answer
  // callback.
  std::function<void(bool)> answer_;
  std::vector<AuthorizationStatus> answers_;
};

// With an empty temp root and a reset service, every permission from all() must read
// notDetermined. The streamed name identifies which one failed.
TEST_F(PermissionsTest, NothingIsGrantedOnAFreshInstall) {
  for (auto permission : Permissions::all()) {
    EXPECT_EQ(Permissions::status(permission), AuthorizationStatus::notDetermined)
        << Permissions::name(permission);
  }
}

TEST_F(PermissionsTest, AnAnsweredPromptIsStoredAndAnsweredOnTheMainQueue) {
  installPrompter();
  // Each answer uses a different permission, so the status stored in the first round cannot
  // satisfy the second round's checks. answers_ is cleared per round.
  for (const bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    const auto permission = allowed ? Permission::contacts : Permission::photoLibrary;
    answers_.clear();
    request(permission);
    ASSERT_EQ(asked_.back(), permission);
    answer_(allowed);
    // The completion must be deferred to the main queue, not run synchronously inside the
    // prompter's answer callback.
    EXPECT_TRUE(answers_.empty()) << "answered before the main queue ran";
    // advance(0) runs the work that is due now without moving the virtual clock.
    kit::RunLoop::main().advance(0);
    const auto expected = allowed ? AuthorizationStatus::authorized : AuthorizationStatus::denied;
    EXPECT_EQ(answers_, std::vector<AuthorizationStatus>{expected});
    EXPECT_EQ(Permissions::status(permission), expected);
  }
  // The other two stay undecided.
  EXPECT_EQ(Permissions::status(Permission::camera), AuthorizationStatus::notDetermined);
}

TEST_F(PermissionsTest, ADecidedPermissionAnswersWithoutAsking) {
  installPrompter();
  for (auto status : {AuthorizationStatus::authorized, AuthorizationStatus::denied,
                      AuthorizationStatus::restricted}) {
    // setStatus yields a false value when it succeeds, so ASSERT_FALSE checks that the preset was
    // stored without error.
    ASSERT_FALSE(Permissions::setStatus(Permission::camera, status));
    answers_.clear();
    request(Permission::camera);
    kit::RunLoop::main().advance(0);
    EXPECT_EQ(answers_, std::vector<AuthorizationStatus>{status}) << Permissions::name(status);
  }
  // None of the three decided statuses, restricted included, reached the prompter.
  EXPECT_TRUE(asked_.empty());
}

TEST_F(PermissionsTest, RequestsWhileThePromptIsUpShareIt) {
  installPrompter();
  // Three requests while the first prompt is still open must produce a single prompt.
  request(Permission::contacts, 3);
  EXPECT_EQ(asked_.size(), 1u);
  answer_(true);
  answer_(false);  // a second answer from a confused prompt changes nothing
  kit::RunLoop::main().advance(0);
  // All three waiting completions receive the first answer, authorized, and the later false is
  // ignored.
  EXPECT_EQ(answers_, std::vector<AuthorizationStatus>(3, AuthorizationStatus::authorized));
  EXPECT_EQ(Permissions::status(Permission::contacts), AuthorizationStatus::authorized);
}

TEST_F(PermissionsTest, WithoutAPrompterTheRequestAnswersUndecided) {
  // installPrompter is not called here, so the request still completes, but with notDetermined.
  request(Permission::microphone);
  kit::RunLoop::main().advance(0);
  EXPECT_EQ(answers_, std::vector<AuthorizationStatus>{AuthorizationStatus::notDetermined});
}

TEST_F(PermissionsTest, ACorruptFileGrantsNothingAndIsReplacedOnTheNextAnswer) {
  // The file the test expects Permissions to read and write under the config directory.
  const auto file = kit::paths::configDirectory() / "permissions.json";
  ASSERT_FALSE(kit::fs::createParentFolders(file));
  // The JSON lacks its closing brace. Reading must fall back to notDetermined, even for the key
  // the text appears to authorize.
  ASSERT_FALSE(kit::fs::writeAtomically(file, std::string_view("{\"photos\": \"authorized\"")));
  EXPECT_EQ(Permissions::status(Permission::photoLibrary), AuthorizationStatus::notDetermined);
  // Storing a new answer must still succeed after the corrupt read, replacing the broken file.
  ASSERT_FALSE(Permissions::setStatus(Permission::contacts, AuthorizationStatus::denied));
  EXPECT_EQ(Permissions::status(Permission::contacts), AuthorizationStatus::denied);
  // Unknown values read as undecided.
  ASSERT_FALSE(kit::fs::writeAtomically(file, std::string_view("{\"camera\": \"maybe\"}")));
  EXPECT_EQ(Permissions::status(Permission::camera), AuthorizationStatus::notDetermined);
}

// Each permission and status name must round-trip through its parser. "location" is not a known
// permission, and "Authorized" fails because matching is case-sensitive.
TEST_F(PermissionsTest, NamesGoBothWays) {
  for (auto permission : Permissions::all()) {
    EXPECT_EQ(Permissions::permissionNamed(Permissions::name(permission)), permission);
  }
  for (auto status : {AuthorizationStatus::notDetermined, AuthorizationStatus::restricted,
                      AuthorizationStatus::denied, AuthorizationStatus::authorized}) {
    EXPECT_EQ(Permissions::statusNamed(Permissions::name(status)), status);
  }
  EXPECT_FALSE(Permissions::permissionNamed("location"));
  EXPECT_FALSE(Permissions::statusNamed("Authorized"));
}

}  // namespace
