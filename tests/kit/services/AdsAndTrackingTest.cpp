/*
 * Checks the ads service and tracking authorization from outside. The ads start callback is
 * awaited through a promise because it arrives on a thread other than the test's. A service set
 * never to answer is checked after it goes out of scope, and the tracking answer appears only once
 * the main run loop runs its due work. Test device identifiers are read from a comma-separated
 * preference.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "kit/foundation/Preferences.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/AdsService.h"
#include "kit/services/TrackingAuthorization.h"
#include "tests/support/TempDir.h"

namespace {

TEST(AdsServiceTest, StartAnswersOnAnotherThreadWithAnHonestStatus) {
  kit::AdsService service;
  service.setTestDeviceIdentifiers({"device-a", "device-b"});
  // The promise carries the callback's thread id and description back to the test thread; get()
  // below blocks until set_value runs.
  std::promise<std::pair<std::thread::id, std::string>> answered;
  service.start([&](const kit::AdsStartStatus& status) {
    answered.set_value({std::this_thread::get_id(), status.description()});
  });
  const auto [thread, description] = answered.get_future().get();
  EXPECT_NE(thread, std::this_thread::get_id());
  // Each fragment must appear somewhere in the description; "2 test devices" follows from the two
  // identifiers set above.
  for (const char* part : {"stand-in", "ready", "no network", "no ads", "2 test devices"}) {
    EXPECT_NE(description.find(part), std::string::npos) << part << " in " << description;
  }
}

TEST(AdsServiceTest, AServiceToldNeverToAnswerStaysSilent) {
  bool answered = false;
  {
    kit::AdsService service;
    service.setAnswer(kit::AdsService::Answer::kNever);
    service.start([&](const kit::AdsStartStatus&) { answered = true; });
  }  // the service joins its threads as it goes
  // Reading answered here is meaningful only because leaving the block joined the service's
  // threads, so no callback can still run.
  EXPECT_FALSE(answered);
}

TEST(AdsServiceTest, TestDevicesComeFromACommaSeparatedSetting) {
  test_support::TempDir dir;
  kit::Preferences preferences(dir.path() / "preferences.json");
  const std::string key = "ads.testDevices";
  EXPECT_TRUE(kit::AdsService::testDeviceIdentifiersFromSetting(preferences, key).empty())
      << "none by default";
  // Spaces around names and the empty item between the two commas are dropped, leaving three
  // identifiers.
  preferences.setString(key, " alpha ,beta,, gamma ");
  EXPECT_EQ(kit::AdsService::testDeviceIdentifiersFromSetting(preferences, key),
            (std::vector<std::string>{"alpha", "beta", "gamma"}));
  // A setting of another type gives no identifiers rather than an error.
  preferences.setInteger(key, 7);
  EXPECT_TRUE(kit::AdsService::testDeviceIdentifiersFromSetting(preferences, key).empty());
}

TEST(TrackingAuthorizationTest, AnswersNotAuthorizedOnTheMainQueue) {
  const int before = kit::TrackingAuthorization::requestCount();
  std::optional<kit::TrackingAuthorization::Status> answer;
  // The callback is only queued here; it runs on the main run loop.
  kit::TrackingAuthorization::requestAuthorization([&](auto status) { answer = status; });
  EXPECT_EQ(kit::TrackingAuthorization::requestCount(), before + 1);
  EXPECT_FALSE(answer.has_value()) << "the answer comes on a later turn of the loop";
  // Running the due work delivers the queued answer, after which status() reports the same denial.
  kit::RunLoop::main().runDue();
  EXPECT_EQ(answer, kit::TrackingAuthorization::Status::kDenied);
  EXPECT_EQ(kit::TrackingAuthorization::status(), kit::TrackingAuthorization::Status::kDenied);
}

}  // namespace
