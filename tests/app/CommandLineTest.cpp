/*
 * Tests CommandLine::parse, which turns the program's argument list into either a CommandLine or a
 * refusal message, held in a std::variant. The parsed helper unwraps the accepted case, so each
 * test reads fields directly. The tests cover the defaults with no arguments, and every option in
 * both its "--name value" and "--name=value" forms, with the URL before or after them. They also
 * cover --import taking the rest of the list, help and version outranking everything else, a table
 * of refusals matched by message fragment, and --list-presets accepting nothing but a data folder.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// A refusal is recorded as a non-fatal failure and a default CommandLine is returned, so the
// calling test goes on and its own expectations then fail as well.
CommandLine parsed(const Arguments& arguments) {
  auto result = CommandLine::parse(arguments);
  if (auto* problem = std::get_if<std::string>(&result)) {
    ADD_FAILURE() << "refused: " << *problem;
    return {};
  }
  return std::get<CommandLine>(result);
}

TEST(CommandLineTest, NoArgumentsOpensTheApp) {
  const CommandLine line = parsed({});
  EXPECT_EQ(line.action, CommandLine::Action::kRun);
  // With no arguments every optional field stays empty; they are tested through their conversion
  // to bool, so an empty value reads as false.
  EXPECT_FALSE(line.url || line.screen || line.dataDirectory || line.script);
  EXPECT_FALSE(line.fullscreen || line.headless);
}

TEST(CommandLineTest, ReadsEveryOption) {
  // The separate-value form (--screen 375x667) and the joined form (--script=demo.txt) are mixed,
  // and the URL comes last here but first in the second line below, so its position among the
  // options does not matter.
  const CommandLine line = parsed({"--screen", "375x667", "--data-dir", "/tmp/q", "--headless",
                                   "--script=demo.txt", "zquibo3://call?schedule=10"});
  EXPECT_EQ(line.screen, "375x667");
  EXPECT_EQ(line.dataDirectory, "/tmp/q");
  EXPECT_TRUE(line.headless);
  EXPECT_EQ(line.script, "demo.txt");
  EXPECT_EQ(line.url, "zquibo3://call?schedule=10");

  const CommandLine window = parsed({"zquibo3://call?schedule=3", "--fullscreen", "--screen=se"});
  EXPECT_TRUE(window.fullscreen);
  EXPECT_EQ(window.screen, "se");
  EXPECT_EQ(window.url, "zquibo3://call?schedule=3");
}

TEST(CommandLineTest, ImportTakesEveryArgumentAfterItAsAFile) {
  // Every argument after --import is a file, even "--b.mp4", which looks like an option, and "c
  // d.wav", which holds a space; an option given before --import still applies.
  const CommandLine line =
      parsed({"--data-dir", "/tmp/q", "--import", "a.mp3", "--b.mp4", "c d.wav"});
  EXPECT_EQ(line.importFiles, (std::vector<std::filesystem::path>{"a.mp3", "--b.mp4", "c d.wav"}));
  EXPECT_EQ(line.dataDirectory, std::filesystem::path("/tmp/q"));
}

TEST(CommandLineTest, HelpAndVersionWinOverTheRest) {
  // --help still wins when it follows another option, and --version wins even over an unknown
  // option that would otherwise be refused.
  EXPECT_EQ(parsed({"--screen", "se", "--help"}).action, CommandLine::Action::kHelp);
  EXPECT_EQ(parsed({"-h"}).action, CommandLine::Action::kHelp);
  EXPECT_EQ(parsed({"--version", "--bogus"}).action, CommandLine::Action::kVersion);
  // The usage text must mention each option and the URL scheme.
  for (const char* option : {"--screen", "--fullscreen", "--data-dir", "--headless", "--import",
                             "--script", "--version", "--help", "zquibo3"}) {
    EXPECT_NE(CommandLine::usage().find(option), std::string::npos) << option;
  }
}

TEST(CommandLineTest, RefusesWhatCannotBeUsedWithAMessage) {
  struct Case {
    Arguments arguments;
    std::string message;
  };
  // Each message is a fragment found anywhere in the refusal, so wording around it may change; the
  // "0x0" case checks only the end of its message.
  const std::vector<Case> cases = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--screen"}, "--screen needs a value"},
      {{"--screen="}, "--screen needs a value"},
      {{"--data-dir", ""}, "--data-dir needs a value"},
      {{"--screen", "huge"}, "\"huge\" is not a screen"},
      {{"--screen", "0x0"}, "is not a screen"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--script", "demo.txt"}, "--script runs only with --headless"},
      {{"--headless", "--fullscreen"}, "no window to fill"},
      {{"https://example.com"}, "not a zquibo3 URL"},
      {{"call?schedule=10"}, "not a zquibo3 URL"},
      {{"zquibo3://call?schedule=1\n"}, "not printable ASCII"},
      {{"zquibo3://a", "zquibo3://b"}, "only one URL"},
      {{"--import"}, "--import needs at least one file"},
      {{"--headless", "--import", "a.mp3"}, "--import copies files and ends"},
  };
  for (const auto& c : cases) {
    auto result = CommandLine::parse(c.arguments);
    auto* problem = std::get_if<std::string>(&result);
    // ASSERT ends the loop at the first case that is accepted; front() names that case, and every
    // case has at least one argument.
    ASSERT_NE(problem, nullptr) << c.arguments.front();
    EXPECT_NE(problem->find(c.message), std::string::npos) << *problem;
  }
}

// A URL with the right scheme but without a schedule command is still accepted and kept as given.
TEST(CommandLineTest, AURLWithoutACommandIsStillAURL) {
  // The app ignores it quietly, as it ignores any URL without a schedule command.
  EXPECT_EQ(parsed({"zquibo3://call?x=5"}).url, "zquibo3://call?x=5");
}

}  // namespace

namespace {

// --list-presets is accepted with --data-dir; every other companion, and a joined value such as
// "=x", is refused, and the loop checks only that a message comes back, not its text.
TEST(CommandLineTest, ListPresetsRunsAloneWithADataFolderAtMost) {
  const auto listed = CommandLine::parse({"--data-dir", "/tmp/q", "--list-presets"});
  ASSERT_TRUE(std::holds_alternative<CommandLine>(listed));
  EXPECT_EQ(std::get<CommandLine>(listed).action, CommandLine::Action::kListPresets);
  EXPECT_NE(CommandLine::usage().find("--list-presets"), std::string::npos);
  for (const Arguments& arguments :
       {Arguments{"--list-presets", "--headless"}, Arguments{"--list-presets", "--fullscreen"},
        Arguments{"--list-presets", "zquibo3://call?schedule=1"},
        Arguments{"--list-presets", "--screen", "se"}, Arguments{"--list-presets=x"},
        Arguments{"--list-presets", "--import", "a.mp3"}}) {
    EXPECT_TRUE(std::holds_alternative<std::string>(CommandLine::parse(arguments)))
        << arguments.front() << " " << arguments.back();
  }
}

}  // namespace
