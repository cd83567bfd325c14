/*
 * Tests the script runner, which plays a text script one line at a time against the headless
 * backend. Commands tap, type, press keys and advance time, and they write screenshots, view
 * trees, logs and preferences into the fixture's temporary folder. A run returns kSucceeded,
 * kBadLine for a line that cannot be parsed, kStepFailed for a step that cannot be done, or the
 * app's own quit status. `error()` holds the message, prefixed with the script line it came from.
 * Apps can add or replace commands, and `split` is the quoting tokenizer behind each line.
 */
#include "kit/backend/ScriptRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/foundation/Console.h"
#include "kit/foundation/FileSystem.h"
#include "kit/foundation/Preferences.h"
#include "kit/graphics/Image.h"
#include "kit/media/Vibration.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "tests/kit/backend/BackendFixture.h"

namespace {

class ScriptRunnerTest : public backend_test::BackendFixture {
 protected:
  int run(const std::string& script) { return runner_.run(script); }
  // Output paths go into subfolders that do not exist yet; the successful runs show the commands
  // create them.
  std::string path(const std::string& name) const { return (dir_.path() / name).string(); }

  // Built on the backend that the base fixture has already constructed.
  kit::ScriptRunner runner_{*backend_};
};

TEST_F(ScriptRunnerTest, AGoodScriptDrivesTheAppAndWritesItsFiles) {
  auto caption = kit::make<kit::Label>("Hello");
  caption->setName("caption");
  caption->setFrame(kit::Rect::make(20, 100, 200, 30));
  content_->addSubview(caption);
  std::vector<std::string> typed;
  backend_->window().setTextListener([&](const std::string& text) { typed.push_back(text); });
  backend_->window().setKeyListener(
      [&](const std::string& key) { typed.push_back("<" + key + ">"); });

  // Covers a comment line, a blank line, a command padded with spaces, a quoted `type` argument
  // with an escaped quote, and the screenshot and tree output paths.
  const std::string script =
      "# taps on the card\n"
      "\n"
      "tap 150 230\n"
      "  tap-view card  \n"
      "double-tap 150 230\n"
      "advance 2.5\n"
      "type Hello there\n"
      "type \"  padded \\\" quote\"\n"
      "key return\n"
      "drag 10 10 300 10 0.25\n"
      "long-press 150 230 0.8\n"
      "screenshot " +
      path("shots/one.png") +
      "\n"
      "tree " +
      path("trees/tree.json") + "\n";
  EXPECT_EQ(run(script), kit::ScriptRunner::kSucceeded) << runner_.error();
  // Four taps reach the card from the `tap`, `tap-view` and `double-tap` lines.
  EXPECT_EQ(taps_, 4);
  EXPECT_EQ(typed, (std::vector<std::string>{"Hello there", "  padded \" quote", "<return>"}));
  // advance 2.5 + drag 0.25 + long-press 0.8 = 3.55 s, plus the taps' own time.
  EXPECT_GT(backend_->now(), 3.5);

  auto shot = kit::Image::fromFile(path("shots/one.png"));
  ASSERT_TRUE(shot);
  // 375 points at scale 2.
  EXPECT_EQ(shot->widthPx(), 750);

  auto text = kit::fs::readText(path("trees/tree.json"));
  ASSERT_TRUE(text);
  auto tree = nlohmann::json::parse(*text);
  // The root's first child is the content view, whose children are the card and then the label, in
  // the order they were added.
  const auto& content = tree["children"][0];
  EXPECT_EQ(content["name"], "content");
  const auto& card = content["children"][0];
  EXPECT_EQ(card["name"], "card");
  EXPECT_EQ(card["class"], "View");
  EXPECT_EQ(card["frame"],
            (nlohmann::json{{"x", 100}, {"y", 200}, {"width", 100}, {"height", 60}}));
  EXPECT_EQ(card["visible"], true);
  const auto& label = content["children"][1];
  EXPECT_EQ(label["class"], "Label");
  EXPECT_EQ(label["text"], "Hello");
}

TEST_F(ScriptRunnerTest, TreeFramesAreInWindowPointsThroughNestedViews) {
  auto inner = kit::make<kit::View>(kit::Rect::make(10, 5, 20, 20));
  inner->setName("inner");
  card_->addSubview(inner);
  card_->setHidden(true);
  ASSERT_EQ(run("tree " + path("tree.json")), 0);
  auto tree = nlohmann::json::parse(*kit::fs::readText(path("tree.json")));
  const auto& node = tree["children"][0]["children"][0]["children"][0];
  EXPECT_EQ(node["name"], "inner");
  // Frames are given in window points: 110 = card x 100 + inner x 10, and 205 = card y 200 + inner
  // y 5.
  EXPECT_EQ(node["frame"]["x"], 110);
  EXPECT_EQ(node["frame"]["y"], 205);
  EXPECT_EQ(node["hidden"], false);
  // `hidden` is the view's own flag, while `visible` also takes its ancestors into account.
  EXPECT_EQ(node["visible"], false) << "its card is hidden";
}

TEST_F(ScriptRunnerTest, BadLinesStopTheScriptWithTheirLineNumber) {
  struct Case {
    const char* line;
    const char* problem;
  };
  const Case cases[] = {
      {"jump 1 2", "unknown command \"jump\""},
      {"tap 1", "tap takes 2 arguments (tap X Y), got 1"},
      {"tap 1 2 3", "tap takes 2 arguments (tap X Y), got 3"},
      {"tap one 2", "\"one\" is not a number"},
      {"tap 1 2x", "\"2x\" is not a number"},
      {"tap nan 2", "\"nan\" is not a number"},
      {"advance", "advance takes 1 argument (advance SECONDS), got 0"},
      {"advance -1", "a duration cannot be negative (-1)"},
      {"drag 1 2 3 4", "drag takes 5 arguments (drag X1 Y1 X2 Y2 SECONDS), got 4"},
      {"long-press 1 2 inf", "\"inf\" is not a number"},
      {"key space", "unknown key \"space\""},
      {"type", "type needs TEXT"},
      {"tap-view \"card", "a quote is not closed"},
      {"quit now", "quit takes 0 arguments (quit), got 1"},
      {"screenshot", "screenshot takes 1 argument (screenshot PATH), got 0"},
      {"frame now", "frame takes 0 arguments (frame), got 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    taps_ = 0;
    const std::string script =
        std::string("# a comment\n\ntap 150 230\n") + c.line + "\ntap 150 230\n";
    EXPECT_EQ(run(script), kit::ScriptRunner::kBadLine);
    EXPECT_TRUE(runner_.error().starts_with(std::string("line 4: ") + c.problem))
        << runner_.error();
    // Only the first tap runs, because the script stops at the bad line.
    EXPECT_EQ(taps_, 1) << "nothing after the bad line runs";
  }
}

TEST_F(ScriptRunnerTest, KeyTakesEveryKeyNameABackendSends) {
  std::vector<std::string> keys;
  backend_->window().setKeyListener([&](const std::string& key) { keys.push_back(key); });
  const std::vector<std::string> names = {"tab",  "left",       "right",          "up",
                                          "down", "home",       "end",            "delete",
                                          "escape", "shift+home", "shift+ctrl+end", "ctrl+c"};
  std::string script;
  for (const auto& name : names) script += "key " + name + "\n";
  ASSERT_EQ(run(script), kit::ScriptRunner::kSucceeded) << runner_.error();
  EXPECT_EQ(keys, names);

  // Rejects a modifier on space, an unknown modifier, a modifier with no key, and a wrong-case
  // name. The error then starts listing the accepted keys.
  for (const char* bad : {"shift+space", "alt+left", "ctrl+", "Home"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(run(std::string("key ") + bad + "\n"), kit::ScriptRunner::kBadLine);
    EXPECT_TRUE(runner_.error().starts_with(std::string("line 1: unknown key \"") + bad + "\" (return,"))
        << runner_.error();
  }
}

TEST_F(ScriptRunnerTest, StepsThatCannotBeDoneStopWithStatusOne) {
  // A nearly transparent view counts as not visible, so `tap-view` cannot find it.
  card_->setAlpha(0.001);
  EXPECT_EQ(run("tap-view card\n"), kit::ScriptRunner::kStepFailed);
  EXPECT_EQ(runner_.error(), "line 1: tap-view: no visible view named \"card\"");
  // With no app handler added, `url` fails as a step, not as a bad line.
  EXPECT_EQ(run("url zquibo3://call?schedule=3\n"), kit::ScriptRunner::kStepFailed);

  // A file where the folder should be.
  ASSERT_FALSE(kit::fs::writeAtomically(dir_.path() / "file", std::string_view("x")));
  EXPECT_EQ(run("screenshot " + path("file/shot.png") + "\n"), kit::ScriptRunner::kStepFailed);
}

TEST_F(ScriptRunnerTest, AnUnreadableScriptIsABadScript) {
  // A script that cannot be read counts as a bad line, and the error names the file.
  EXPECT_EQ(runner_.runFile(dir_.path() / "missing.txt"), kit::ScriptRunner::kBadLine);
  EXPECT_NE(runner_.error().find("missing.txt"), std::string::npos);
}

TEST_F(ScriptRunnerTest, AppsAddAndReplaceCommands) {
  std::vector<std::string> opened;
  // The trailing 1 is the argument count, so `url a b` is rejected as a bad line. `fail` gives no
  // count and accepts any arguments.
  runner_.addCommand(
      "url",
      [&](const kit::ScriptCommand& command) -> std::optional<std::string> {
        opened.push_back(command.arguments[0]);
        return std::nullopt;
      },
      1);
  runner_.addCommand("fail", [](const kit::ScriptCommand& command) -> std::optional<std::string> {
    return "refused " + command.rest;
  });
  EXPECT_EQ(run("url zquibo3://call?schedule=3\n"), 0);
  EXPECT_EQ(opened, std::vector<std::string>{"zquibo3://call?schedule=3"});
  EXPECT_EQ(run("url a b\n"), kit::ScriptRunner::kBadLine);
  EXPECT_EQ(run("fail a  b\n"), kit::ScriptRunner::kStepFailed);
  // A handler's returned text becomes the step error, and `rest` keeps the arguments' spacing as
  // typed.
  EXPECT_EQ(runner_.error(), "line 1: fail: refused a  b");
}

TEST_F(ScriptRunnerTest, QuitEndsTheScriptAndTheAppsOwnQuitGivesItsStatus) {
  // `quit` ends the script with status 0, so the second tap never runs.
  EXPECT_EQ(run("tap 150 230\nquit\ntap 150 230\n"), 0);
  EXPECT_EQ(taps_, 1);

  kit::HeadlessBackend other;
  kit::ScriptRunner runner(other);
  auto button = kit::make<kit::View>(kit::Rect::make(0, 0, 100, 100));
  button->addGestureRecognizer(
      std::make_shared<kit::TapGestureRecognizer>(1, [&](auto&) { other.quit(3); }));
  other.window().rootView().addSubview(button);
  // The app's own `quit(3)` during the tap stops the script with 3, so the 100 s advance never
  // plays.
  EXPECT_EQ(runner.run("tap 50 50\nadvance 100\n"), 3);
  EXPECT_LT(other.now(), 1) << "the lines after the app quit did not run";
}

TEST(ScriptSplitTest, QuotesKeepSpacesAndEscapes) {
  using Words = std::vector<std::string>;
  // Runs of spaces and tabs separate words; quotes keep spaces; backslash escapes a quote or a
  // backslash; an empty quoted pair is one empty word; and an unclosed quote yields no result.
  EXPECT_EQ(kit::ScriptRunner::split("a  b\tc"), (Words{"a", "b", "c"}));
  EXPECT_EQ(kit::ScriptRunner::split("\"a b\" c"), (Words{"a b", "c"}));
  EXPECT_EQ(kit::ScriptRunner::split("\"\\\"x\\\\\""), (Words{"\"x\\"}));
  EXPECT_EQ(kit::ScriptRunner::split("\"\""), (Words{""}));
  EXPECT_FALSE(kit::ScriptRunner::split("\"open"));
}

}  // namespace

namespace {

TEST_F(ScriptRunnerTest, LogHoldsWhatWasPlayedFeltAndPrinted) {
  kit::console::log("hello from the app");
  kit::media::vibrate();
  ASSERT_EQ(run("advance 1\nlog " + path("logs/log.json") + "\n"), kit::ScriptRunner::kSucceeded)
      << runner_.error();
  auto text = kit::fs::readText(path("logs/log.json"));
  ASSERT_TRUE(text);
  auto log = nlohmann::json::parse(*text);
  // The log carries an audio entry, the one vibration, and the app's console lines.
  EXPECT_TRUE(log.contains("audio"));
  EXPECT_EQ(log["vibrations"].size(), 1u);
  bool found = false;
  for (const auto& line : log["console"]) found = found || line == "hello from the app";
  EXPECT_TRUE(found);
}

TEST_F(ScriptRunnerTest, TreeNamesTheScreenOnTopAndTapViewReachesItsBarButtons) {
  int done = 0;
  auto first = std::make_shared<kit::ViewController>();
  first->navigationItem().title = "First";
  auto second = std::make_shared<kit::ViewController>();
  second->navigationItem().title = "Second";
  second->navigationItem().rightItem =
      kit::BarButtonItem::systemItem(kit::BarButtonItem::System::done, [&] { ++done; });
  auto navigation = std::make_shared<kit::NavigationController>(first);
  kit::setRootViewController(backend_->window(), navigation);
  navigation->pushViewController(second, false);

  // `tap-view "bar right"` reaches the pushed screen's navigation bar button, and the tree
  // describes the controller on top.
  EXPECT_EQ(run("tap-view \"bar right\"\ntree " + path("top.json") + "\n"),
            kit::ScriptRunner::kSucceeded)
      << runner_.error();
  EXPECT_EQ(done, 1);
  auto tree = nlohmann::json::parse(*kit::fs::readText(path("top.json")));
  EXPECT_EQ(tree["controller"]["class"], "ViewController");
  EXPECT_EQ(tree["controller"]["navigation"]["title"], "Second");
  EXPECT_EQ(tree["controller"]["navigation"]["right"], "Done");
  EXPECT_EQ(tree["controller"]["navigation"]["left"], nullptr);
  // `back` is true because the second screen was pushed over the first.
  EXPECT_EQ(tree["controller"]["navigation"]["back"], true);

  // The second advance lets the pop finish before checking which controller is on top.
  EXPECT_EQ(run("tap-view \"bar back\"\nadvance 1\n"), kit::ScriptRunner::kSucceeded);
  EXPECT_EQ(navigation->topViewController(), first.get());
  EXPECT_EQ(run("tap-view \"bar back\"\n"), kit::ScriptRunner::kStepFailed);
  // On the first screen there is no back button, so tapping it fails as a step.
  EXPECT_EQ(runner_.error(), "line 1: tap-view: no navigation bar button \"back\"");
}

}  // namespace

namespace {

TEST_F(ScriptRunnerTest, DefaultsWritesThePreferencesAsOneFlatObjectOfTypedValues) {
  // Resets the standard preferences so only the keys set here and the defaults are compared
  // against the snapshot.
  kit::Preferences::resetStandard();
  auto& preferences = kit::Preferences::standard();
  preferences.setBoolean("script.test.flag", true);
  preferences.setInteger("script.test.count", 42);
  preferences.setString("script.test.name", "Zoë \"Z\"");
  preferences.setString("script.test.number-like", "7");

  ASSERT_EQ(run("defaults " + path("out/defaults.json") + "\n"), kit::ScriptRunner::kSucceeded)
      << runner_.error();
  const auto text = kit::fs::readText(path("out/defaults.json"));
  ASSERT_TRUE(text);
  const auto written = nlohmann::json::parse(*text);
  ASSERT_TRUE(written.is_object());
  EXPECT_EQ(written, preferences.snapshot());
  EXPECT_TRUE(written["script.test.flag"].is_boolean());
  EXPECT_EQ(written["script.test.flag"], true);
  EXPECT_TRUE(written["script.test.count"].is_number_integer());
  EXPECT_EQ(written["script.test.count"], 42);
  EXPECT_EQ(written["script.test.name"], "Zoë \"Z\"");
  // A string that looks like a number is written as a string, not converted.
  EXPECT_TRUE(written["script.test.number-like"].is_string()) << "strings stay strings";
  for (const auto& [key, value] : written.items()) {
    EXPECT_FALSE(value.is_object() || value.is_array()) << key << " is not flat";
  }

  // `defaults` needs a path; a path below a file that already exists fails as a step.
  EXPECT_EQ(run("defaults\n"), kit::ScriptRunner::kBadLine);
  EXPECT_EQ(run("defaults " + path("out/defaults.json") + "/x\n"), kit::ScriptRunner::kStepFailed);
}

}  // namespace
