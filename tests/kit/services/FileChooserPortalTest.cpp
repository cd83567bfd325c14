/*
 * Drives the file chooser portal client against a portal the test runs on a private bus. open()
 * calls openFile, waits until the portal has recorded the call, then delivers the request handle
 * through the main run loop. respond() makes the portal signal the user's answer and delivers it
 * the same way, so the callback runs only inside deliver(). answers_ collects every result the
 * callback gets.
 */
#include "kit/services/FileChooserPortal.h"

#include <gtest/gtest.h>

#include "kit/foundation/Console.h"
#include "kit/foundation/RunLoop.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/StandInPortal.h"

namespace {

using kit::FileChooserPortal;

// A private bus; the portal on it is started by the test that wants one.
class FileChooserPortalTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fresh main run loop on a virtual clock, so nothing queued by an earlier test is delivered
    // here.
    kit::RunLoop::main().reset(std::make_shared<kit::VirtualClock>());
    kit::console::clearCaptured();
    if (auto missing = bus_.start()) GTEST_SKIP() << "no private session bus: " << *missing;
    client_ = kit::SessionBus::connect(bus_.address());
    ASSERT_NE(client_, nullptr);
  }
  // Only the desktop bus provider needs unhooking; bus_, client_ and portal_ go with the fixture.
  void TearDown() override { kit::SessionBus::setDesktop({}); }

  /// A portal that answers OpenFile at the path the client expects, or at `handle`.
  void startPortal(std::string handle = {}) {
    // The portal is given the client's unique bus name along with the bus address.
    portal_ = std::make_unique<test_support::StandInPortal>(bus_.address(), client_->uniqueName(),
                                                            std::move(handle));
    ASSERT_TRUE(portal_->service().isConnected());
  }

  /// Opens the dialog and waits until the portal has been asked.
  void open() {
    auto chooser = FileChooserPortal::on(client_);
    ASSERT_NE(chooser, nullptr);
    // Counting earlier calls lets open() run several times on one portal, as the loop over cases
    // does.
    const auto asked = portal_->service().calls().size();
    chooser->openFile(
        "Choose", {{"Media", {"image/*", "video/*"}}},
        [this](const std::optional<std::filesystem::path>& file) { answers_.push_back(file); });
    ASSERT_TRUE(portal_->service().waitForCalls(asked + 1));
    deliver();  // the request handle
  }

  /// The user's answer, as the portal signals it.
  void respond(guint32 response, const std::vector<std::string>& uris) {
    portal_->respond(response, uris);
    deliver();
  }

  static void deliver() {
    // Fails if nothing is queued in time; otherwise runs what is due, which is where callbacks
    // fire.
    ASSERT_TRUE(kit::RunLoop::main().waitForQueued(5)) << "nothing came back";
    kit::RunLoop::main().runDue();
  }

  test_support::PrivateBus bus_;
  std::shared_ptr<kit::SessionBus> client_;
  std::unique_ptr<test_support::StandInPortal> portal_;
  std::vector<std::optional<std::filesystem::path>> answers_;
};

TEST_F(FileChooserPortalTest, OfferedOnlyWhereABusHasThePortal) {
  EXPECT_EQ(FileChooserPortal::onDesktop(), nullptr) << "no desktop bus: nothing is asked";
  EXPECT_EQ(FileChooserPortal::on(client_), nullptr) << "a bus without the portal";
  startPortal();
  EXPECT_NE(FileChooserPortal::on(client_), nullptr);
  kit::SessionBus::setDesktop([client = client_] { return client; });
  EXPECT_NE(FileChooserPortal::onDesktop(), nullptr);
}

TEST_F(FileChooserPortalTest, AChosenFileComesBackAsItsPath) {
  startPortal();
  open();
  const auto call = portal_->service().calls().at(0);
  EXPECT_EQ(call.method, "OpenFile");
  // Arguments are matched in their printed form, so quoting and spacing must match exactly.
  EXPECT_NE(call.arguments.find("'Choose'"), std::string::npos) << call.arguments;
  EXPECT_NE(
      call.arguments.find("'filters': <[('Media', [(uint32 1, 'image/*'), (1, 'video/*')])]>"),
      std::string::npos)
      << call.arguments;
  EXPECT_NE(call.arguments.find("'multiple': <false>"), std::string::npos) << call.arguments;
  EXPECT_TRUE(answers_.empty()) << "nothing before the user answers";

  // The URI is percent-decoded into a plain path, %20 becoming a space.
  respond(0, {"file:///home/user/Pictures/caller%20photo.png"});
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0], std::filesystem::path("/home/user/Pictures/caller photo.png"));
}

TEST_F(FileChooserPortalTest, CancelsFailuresAndForeignAddressesGiveNothing) {
  struct Case {
    const char* what;
    guint32 response;
    std::vector<std::string> uris;
    bool logged;
  };
  // Each case must end in exactly one empty answer; only the user's cancel logs nothing.
  const std::vector<Case> cases = {
      {"the user cancelled", 1, {}, false},
      {"the portal failed", 2, {}, true},
      {"no file in the answer", 0, {}, true},
      {"a web address", 0, {"https://example.org/a.png"}, true},
      {"a file on another host", 0, {"file://elsewhere/a.png"}, true},
  };
  startPortal();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    answers_.clear();
    kit::console::clearCaptured();
    open();
    respond(c.response, c.uris);
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0], std::nullopt);
    EXPECT_EQ(kit::console::captured().empty(), !c.logged)
        << testing::PrintToString(kit::console::captured());
  }
}

TEST_F(FileChooserPortalTest, APortalThatPicksItsOwnRequestPathIsFollowed) {
  // A request path other than the expected one; the answer must still reach the callback.
  startPortal("/org/freedesktop/portal/desktop/request/elsewhere/1");
  open();
  respond(0, {"file:///tmp/clip.mp4"});
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0], std::filesystem::path("/tmp/clip.mp4"));
}

}  // namespace
