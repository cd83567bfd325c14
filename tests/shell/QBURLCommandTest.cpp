/*
 * Pins down how QBURLCommand reads command URLs: the scheme before the first colon, a signed int
 * delay from the query after the last "?", an optional preset parameter ending that query with its
 * percent-decoded name, and the check a hand-over line must pass. Each table pairs an input with
 * its expected result. The loops stream the URL with every expectation, so a change in parsing
 * shows up as the exact URL that now reads differently.
 */
#include "shell/QBURLCommand.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One input URL and the delay it must give, or nullopt where no command is read.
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
  // EXPECT rather than ASSERT keeps the loop going, so one run reports every case that reads
  // differently.
  for (const auto& c : cases) {
    EXPECT_EQ(QBURLCommand::scheduleDelay(c.url), c.delay) << c.url;
  }
}

// Refused: an empty scheme, one starting with a digit, no colon, or a space or slash before the
// colon. As "a+b-c.d" shows, plus, minus and dot may follow a leading letter.
TEST(QBURLCommandTest, SchemeIsTheTextBeforeTheFirstColon) {
  EXPECT_EQ(QBURLCommand::scheme("zquibo3://call"), "zquibo3");
  EXPECT_EQ(QBURLCommand::scheme("a+b-c.d:x"), "a+b-c.d");
  for (const char* url : {"", ":x", "3abc:x", "no colon", "a b:x", "a/b:c"}) {
    EXPECT_EQ(QBURLCommand::scheme(url), std::nullopt) << url;
  }
}

// An accepted line gives nullopt, and every refused line must give a value. The explicit length 16
// keeps the NUL and the "x" after it inside the string; without it the literal would stop at the
// NUL.
TEST(QBURLCommandTest, HandOverLinesMustBeZquibo3URLsInPrintableASCII) {
  EXPECT_EQ(QBURLCommand::checkURLLine("zquibo3://call?schedule=10"), std::nullopt);
  const std::vector<std::string> refused = {"https://example.com",
                                            "",
                                            "schedule=10",
                                            "zquibo3://call?schedule=1\n",
                                            std::string("zquibo3://call\0x", 16),
                                            "zquibo3://caf\xc3\xa9",
                                            "zquibo3://\x1b[2J"};
  for (const auto& line : refused) {
    EXPECT_TRUE(QBURLCommand::checkURLLine(line).has_value()) << line;
  }
}

}  // namespace

namespace {

// One URL with its expected delay, its raw preset parameter, and the decoded name.
struct PresetCase {
  std::string url;
  std::optional<int> delay;
  std::optional<std::string> parameter;
  std::optional<std::string> name;  // the parameter decoded
};

TEST(QBURLCommandTest, PresetEndingTheQueryIsReadApartFromTheDelay) {
  // In "preset=%2e%2E%2Fx" both lower- and upper-case hex escapes decode, giving "../x". An empty
  // value, a short or non-hex escape, or an "&", "=" or "#" in the value keeps the parameter but
  // gives no name.
  const std::vector<PresetCase> cases = {
      {"zquibo3://call?schedule=10", 10, std::nullopt, std::nullopt},
      {"zquibo3://call?schedule=10&preset=Boss", 10, "Boss", "Boss"},
      {"zquibo3://call?schedule=0&preset=Boss%20calling", 0, "Boss%20calling", "Boss calling"},
      {"zquibo3://call?schedule=5&preset=M%C3%BCller", 5, "M%C3%BCller", "M\xC3\xBCller"},
      {"zquibo3://call?schedule=5&preset=%2e%2E%2Fx", 5, "%2e%2E%2Fx", "../x"},
      // the old rules still read what is left
      {"zquibo3://call?x=1?schedule=3&preset=A", 3, "A", "A"},
      {"zquibo3://call?schedule=4=9&preset=A", 9, "A", "A"},
      {"zquibo3://call?schedule=abc&preset=A", std::nullopt, "A", "A"},
      {"zquibo3://call?preset=A", std::nullopt, std::nullopt, std::nullopt},
      // a preset before the last "?" is not this query's
      {"zquibo3://call?schedule=1&preset=A?schedule=2", 2, std::nullopt, std::nullopt},
      // names that are not percent-encoded text: the parameter is there, the name is not
      {"zquibo3://call?schedule=1&preset=", 1, "", std::nullopt},
      {"zquibo3://call?schedule=1&preset=a%2", 1, "a%2", std::nullopt},
      {"zquibo3://call?schedule=1&preset=a%zz", 1, "a%zz", std::nullopt},
      {"zquibo3://call?schedule=1&preset=a%0Ab", 1, "a%0Ab", std::nullopt},
      {"zquibo3://call?schedule=1&preset=a%7Fb", 1, "a%7Fb", std::nullopt},
      {"zquibo3://call?schedule=1&preset=%C3", 1, "%C3", std::nullopt},
      {"zquibo3://call?schedule=1&preset=%C0%AF", 1, "%C0%AF", std::nullopt},
      {"zquibo3://call?schedule=1&preset=%ED%A0%80", 1, "%ED%A0%80", std::nullopt},
      {"zquibo3://call?schedule=1&preset=%F0%9F%93%9E", 1, "%F0%9F%93%9E", "\xF0\x9F\x93\x9E"},
      {"zquibo3://call?schedule=1&preset=a&b", 1, "a&b", std::nullopt},
      {"zquibo3://call?schedule=1&preset=a=b", 1, "a=b", std::nullopt},
      {"zquibo3://call?schedule=1&preset=a#b", 1, "a#b", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QBURLCommand::scheduleDelay(c.url), c.delay) << c.url;
    // The parameter is turned into a std::optional<std::string> so it can be compared with the
    // table's column.
    const auto parameter = QBURLCommand::presetParameter(c.url);
    EXPECT_EQ(parameter ? std::optional<std::string>(*parameter) : std::nullopt, c.parameter)
        << c.url;
    // decodePresetName is asked only about a parameter that was found. In rows without one, the
    // name column is never checked.
    if (parameter) {
      EXPECT_EQ(QBURLCommand::decodePresetName(*parameter), c.name) << c.url;
    }
  }
}

}  // namespace
