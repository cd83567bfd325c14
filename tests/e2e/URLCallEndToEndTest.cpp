// `quibo URL` handed to a running headless instance: the call it schedules rings there.
#include <gtest/gtest.h>

#include "tests/e2e/EndToEndFixture.h"

namespace {

class URLCallEndToEndTest : public e2e::EndToEndTest {};

TEST_F(URLCallEndToEndTest, AURLHandedToTheRunningInstanceRingsThere) {
  // startHeadless returns the background instance's pid, and a non-positive pid stops the test.
  // The handover is only tried once out/listening.json exists, and waitForFile is also given that
  // pid.
  const pid_t running = startHeadless("url-call-waiter.quibo");
  ASSERT_GT(running, 0);
  ASSERT_TRUE(waitForFile("out/listening.json", running, 30)) << backgroundOutput();

  // The URL is single-quoted for the shell. This second run must exit 0 and report that it opened
  // the URL in the running Quibo.
  const e2e::ProgramRun handOver = quibo("'zquibo3://call?schedule=2'");
  EXPECT_EQ(handOver.status, 0) << handOver.output;
  EXPECT_NE(handOver.output.find("opened zquibo3://call?schedule=2 in the running Quibo"),
            std::string::npos)
      << handOver.output;

  // The running instance has to exit with status 0 by itself. Only after that are its ringing
  // snapshot and its audio log read from out/.
  ASSERT_EQ(waitForExit(running, 60), 0) << backgroundOutput();
  const auto ringing = json("out/url-ringing.json");
  EXPECT_EQ(ringing["controller"]["class"], "QBCallDefaultVC");
  const auto* caller = e2e::findView(ringing, "labelCaller");
  ASSERT_TRUE(caller);
  EXPECT_EQ((*caller)["visible"], true);
  const auto played = e2e::audioEvents(json("out/url-log.json"), "asset:opening");
  ASSERT_FALSE(played.empty());
  EXPECT_EQ(played.front()["event"], "play");
}

}  // namespace
