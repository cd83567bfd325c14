#include "shell/QBURLCommand.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct DelayCase {
  std::string url;
  std::optional<int> delay;
};

TEST(QBURLCommandTest, ReadsTheDelayExactlyAsTheAppAlwaysHas) {
  const std::vector<DelayCase> cases = {
      {"zquibo3://call?schedule=10", 10},
      {"zquibo3://call?schedule=0", 0},
      {"zquibo3://anything/at/all?schedule=7", 7},
      {"zquibo3:schedule?schedule=7", 7},
      {"zquibo3://call?schedule=abc", std::nullopt},
      {"zquibo3://call?x=5", std::nullopt},
      {"zquibo3://call?Schedule=5", std::nullopt},
      {"zquibo3://call?schedule=", std::nullopt},
      {"zquibo3://call?schedule", std::nullopt},
      {"zquibo3://call", std::nullopt},
      {"zquibo3://call?", std::nullopt},
      // only the text after the last "?" counts
      {"zquibo3://call?x=1?schedule=3", 3},
      {"zquibo3://call?schedule=3?x=1", std::nullopt},
      // split at every "=": the first part names the command, the last one is the value
      {"zquibo3://call?schedule=4=9", 9},
      {"zquibo3://call?schedule==9", 9},
      {"zquibo3://call?schedule=9=", std::nullopt},
      // the scheme must be exactly zquibo3
      {"https://call?schedule=10", std::nullopt},
      {"ZQUIBO3://call?schedule=10", std::nullopt},
      {"zquibo://call?schedule=10", std::nullopt},
      {"zquibo3x://call?schedule=10", std::nullopt},
      {"call?schedule=10", std::nullopt},
      {"", std::nullopt},
      // one optional sign, digits, nothing else
      {"zquibo3://call?schedule=+15", 15},
      {"zquibo3://call?schedule=-5", -5},
      {"zquibo3://call?schedule=+-5", std::nullopt},
      {"zquibo3://call?schedule=--5", std::nullopt},
      {"zquibo3://call?schedule=-", std::nullopt},
      {"zquibo3://call?schedule= 5", std::nullopt},
      {"zquibo3://call?schedule=5 ", std::nullopt},
      {"zquibo3://call?schedule=5s", std::nullopt},
      {"zquibo3://call?schedule=1.5", std::nullopt},
      {"zquibo3://call?schedule=0x10", std::nullopt},
      {"zquibo3://call?schedule=%31%30", std::nullopt},
      {"zquibo3://call?schedule=007", 7},
      // out of int range: no command, not a wrapped number
      {"zquibo3://call?schedule=2147483647", 2147483647},
      {"zquibo3://call?schedule=2147483648", std::nullopt},
      {"zquibo3://call?schedule=-2147483648", -2147483647 - 1},
      {"zquibo3://call?schedule=-2147483649", std::nullopt},
      {"zquibo3://call?schedule=99999999999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QBURLCommand::scheduleDelay(c.url), c.delay) << c.url;
  }
}

TEST(QBURLCommandTest, SchemeIsTheTextBeforeTheFirstColon) {
  EXPECT_EQ(QBURLCommand::scheme("zquibo3://call"), "zquibo3");
  EXPECT_EQ(QBURLCommand::scheme("a+b-c.d:x"), "a+b-c.d");
  for (const char* url : {"", ":x", "3abc:x", "no colon", "a b:x", "a/b:c"}) {
    EXPECT_EQ(QBURLCommand::scheme(url), std::nullopt) << url;
  }
}

TEST(QBURLCommandTest, HandOverLinesMustBeZquibo3URLsInPrintableASCII) {
  EXPECT_EQ(QBURLCommand::checkURLLine("zquibo3://call?schedule=10"), std::nullopt);
  const std::vector<std::string> refused = {
      "https://example.com", "", "schedule=10", "zquibo3://call?schedule=1\n",
      std::string("zquibo3://call\0x", 16), "zquibo3://caf\xc3\xa9", "zquibo3://\x1b[2J"};
  for (const auto& line : refused) {
    EXPECT_TRUE(QBURLCommand::checkURLLine(line).has_value()) << line;
  }
}

}  // namespace
