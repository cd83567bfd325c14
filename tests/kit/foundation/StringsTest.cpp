/*
 * Tests string tables written as "key" = "value"; lines with C-style comments. It checks parsing
 * with escapes and line-level recovery, putting one argument into the first placeholder, picking a
 * language from the locale environment variables, and lookup that falls back from the chosen
 * language to English and then to the key itself. A count-based format uses a ".one" entry for a
 * count of exactly 1 when the same table has one. The last tests load the shipped English table
 * and check that it parses with no console output and covers every key the app shows.
 */
#include "kit/foundation/Strings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Console.h"
#include "tests/kit/foundation/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace {
namespace fsys = std::filesystem;
using Table = std::map<std::string, std::string, std::less<>>;

// Matching a substring keeps the checks independent of the full message wording and of line order.
bool consoleMentions(const std::string& text) {
  for (const auto& line : kit::console::captured()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(StringsParseTest, ReadsEntriesEscapesAndComments) {
  const char* text = R"(/* A header comment
   over two lines with "quotes" = "inside"; */
"plain" = "Accept";
  "spaced"   =   "Call Ended"  ;   // trailing comment
"escapes" = "Say \"hi\"\\n\nnext\tcol";
"unicode" = "caf\u00E9 \uD83D\uDE00";
"utf8" = "Zoë ☎";
"empty" = "";
"twice" = "first";
"twice" = "second";
"percent" = "100%% sure, %d";
)";
  const Table expected = {{"plain", "Accept"},
                          {"spaced", "Call Ended"},
                          {"escapes", "Say \"hi\"\\n\nnext\tcol"},
                          {"unicode", "caf\u00E9 \U0001F600"},
                          {"utf8", "Zoë ☎"},
                          {"empty", ""},
                          {"twice", "second"},
                          {"percent", "100%% sure, %d"}};
  EXPECT_EQ(kit::Strings::parse(text), expected);
}

TEST(StringsParseTest, MalformedEntryCostsOnlyItsOwnLine) {
  kit::console::clearCaptured();
  const char* text =
      "\"before\" = \"ok\";\n"
      "\"no_semicolon\" = \"lost\"\n"
      "\"after\" = \"kept\";\n"
      "key_without_quotes = \"x\";\n"
      "\"open_quote\" = \"never closed;\n"
      "\"last\" = \"kept too\";\n";
  const Table expected = {{"before", "ok"}, {"after", "kept"}, {"last", "kept too"}};
  EXPECT_EQ(kit::Strings::parse(text), expected);
  EXPECT_TRUE(consoleMentions("malformed entry on line 2"));
  EXPECT_TRUE(consoleMentions("malformed entry on line 4"));
  EXPECT_TRUE(consoleMentions("malformed entry on line 5"));
}

TEST(StringsParseTest, UnterminatedCommentEndsTheTable) {
  EXPECT_EQ(kit::Strings::parse("\"a\" = \"b\";\n/* never closed\n\"c\" = \"d\";"),
            (Table{{"a", "b"}}));
}

struct SubstituteCase {
  std::string format;
  std::string argument;
  std::string expected;
};

// %d, %i, %ld, %@ and %s take the argument, but only the first such placeholder is filled. %x and
// a trailing lone % are left as they are, and %% before the filled placeholder becomes one %. The
// argument goes in verbatim, so placeholders inside it stay unexpanded.
TEST(StringsSubstituteTest, FillsTheFirstPlaceholderWithPlainText) {
  const std::vector<SubstituteCase> cases = {
      {"In %d seconds", "5", "In 5 seconds"},
      {"The call will ring %@", "in 2 minutes", "The call will ring in 2 minutes"},
      {"%i items", "3", "3 items"},
      {"%ld and %lld", "7", "7 and %lld"},
      {"%s!", "Hi", "Hi!"},
      {"%@ then %@", "one", "one then %@"},
      {"No placeholder", "x", "No placeholder"},
      {"100%% of %d", "3", "100% of 3"},
      {"%x stays, %d fills", "1", "%x stays, 1 fills"},
      {"ends with %", "1", "ends with %"},
      {"Hello %@", "%d %@ %s %n", "Hello %d %@ %s %n"},
      {"Caller: %@", "Zoë 😀 李", "Caller: Zoë 😀 李"},
  };
  for (const auto& [format, argument, expected] : cases) {
    EXPECT_EQ(kit::Strings::substitute(format, argument), expected) << format;
  }
}

// nullopt leaves a variable unset; a value, even an empty one, sets it.
struct LocaleCase {
  std::optional<std::string> lcAll;
  std::optional<std::string> lcMessages;
  std::optional<std::string> lang;
  std::string expected;
};

// LC_ALL beats LC_MESSAGES, which beats LANG, and an empty LC_ALL counts as unset. The language is
// the part before _, . or @. C, C.UTF-8, POSIX, no value, and a value with path characters such as
// ../../etc all give en.
TEST(StringsLanguageTest, LocaleVariablesInTheirUsualPrecedence) {
  const std::vector<LocaleCase> cases = {
      {std::nullopt, std::nullopt, "de_DE.UTF-8", "de"},
      {std::nullopt, std::nullopt, "fr", "fr"},
      {std::nullopt, std::nullopt, "sr_RS@latin", "sr"},
      {std::nullopt, "it_IT.UTF-8", "de_DE.UTF-8", "it"},
      {"es_ES.UTF-8", "it_IT.UTF-8", "de_DE.UTF-8", "es"},
      {"", std::nullopt, "pt_BR.UTF-8", "pt"},
      {std::nullopt, std::nullopt, "C", "en"},
      {std::nullopt, std::nullopt, "C.UTF-8", "en"},
      {std::nullopt, std::nullopt, "POSIX", "en"},
      {std::nullopt, std::nullopt, std::nullopt, "en"},
      {std::nullopt, std::nullopt, "../../etc", "en"},
  };
  for (const auto& [lcAll, lcMessages, lang, expected] : cases) {
    test_support::ScopedEnvironment environment;
    environment.set("LC_ALL", lcAll);
    environment.set("LC_MESSAGES", lcMessages);
    environment.set("LANG", lang);
    EXPECT_EQ(kit::Strings::environmentLanguage(), expected) << lang.value_or("(unset)");
  }
}

// A resources folder with an English table and a test language "xx".
class StringsFallbackTest : public testing::Test {
 protected:
  // en holds both, only_en, singular and plural forms of minutes and hours, and start; xx
  // overrides only both and minutes. The environment variable set last points loading at this
  // temporary folder.
  void SetUp() override {
    fsys::create_directories(resources_.path() / "strings");
    std::ofstream(resources_.path() / "strings/en.strings") << "\"both\" = \"English both\";\n"
                                                            << "\"only_en\" = \"English only\";\n"
                                                            << "\"minutes\" = \"%d minutes\";\n"
                                                            << "\"minutes.one\" = \"%d minute\";\n"
                                                            << "\"hours\" = \"%d hours\";\n"
                                                            << "\"hours.one\" = \"%d hour\";\n"
                                                            << "\"start\" = \"Starts %@\";\n";
    std::ofstream(resources_.path() / "strings/xx.strings") << "\"both\" = \"Xx both\";\n"
                                                            << "\"minutes\" = \"%d xx-minutes\";\n";
    environment_.set("QUIBO_RESOURCES", resources_.path().string());
  }

  test_support::TempDir resources_;
  test_support::ScopedEnvironment environment_;
  kit::Strings strings_;
};

// A key missing from both tables comes back as itself, and format on it returns the key with
// nothing filled.
TEST_F(StringsFallbackTest, LanguageThenEnglishThenKey) {
  strings_.load("xx");
  EXPECT_EQ(strings_.language(), "xx");
  EXPECT_EQ(strings_.localized("both"), "Xx both");
  EXPECT_EQ(strings_.localized("only_en"), "English only");
  EXPECT_EQ(strings_.localized("t_missing"), "t_missing");
  EXPECT_EQ(strings_.format("t_missing", std::string_view("x")), "t_missing");
}

TEST_F(StringsFallbackTest, SingularEntryStaysInItsLanguage) {
  strings_.load("xx");
  // xx has no "minutes.one": its own plural form wins over the English singular.
  EXPECT_EQ(strings_.format("minutes", 1), "1 xx-minutes");
  // xx has no hours entry, so English supplies it, including hours.one for 1. Only exactly 1 picks
  // the .one form: 0 and -1 use the plural.
  EXPECT_EQ(strings_.format("hours", 1), "1 hour");
  EXPECT_EQ(strings_.format("hours", 0), "0 hours");
  strings_.load("en");
  EXPECT_EQ(strings_.format("minutes", 1), "1 minute");
  EXPECT_EQ(strings_.format("minutes", 2), "2 minutes");
  EXPECT_EQ(strings_.format("minutes", -1), "-1 minutes");
  EXPECT_EQ(strings_.format("start", std::string_view("in 5 seconds")), "Starts in 5 seconds");
}

// A name that is unknown or contains path characters is not used to build a file path; loading
// falls back to en and language() reports en.
TEST_F(StringsFallbackTest, UnknownOrUnsafeLanguageMeansEnglish) {
  for (const std::string language : {"zz", "../strings/en", "x/y"}) {
    strings_.load(language);
    EXPECT_EQ(strings_.language(), "en") << language;
    EXPECT_EQ(strings_.localized("both"), "English both");
  }
}

// With no argument, load reads the language from the environment, here xx from xx_XX.UTF-8 with
// the higher-priority variables unset.
TEST_F(StringsFallbackTest, LanguageFromTheEnvironmentWhenNoneIsGiven) {
  environment_.set("LC_ALL", std::nullopt);
  environment_.set("LC_MESSAGES", std::nullopt);
  environment_.set("LANG", "xx_XX.UTF-8");
  strings_.load();
  EXPECT_EQ(strings_.language(), "xx");
}

// Every key the app shows, in the shipped English table.
const std::vector<std::string> kAppKeys = {"b_accept",
                                           "b_cancel",
                                           "b_create",
                                           "b_decline",
                                           "b_delete",
                                           "b_edit",
                                           "b_end",
                                           "b_finish",
                                           "b_import",
                                           "b_ok",
                                           "b_play",
                                           "b_record",
                                           "b_rename",
                                           "b_save",
                                           "b_schedule_call",
                                           "b_select",
                                           "msg_bh_callend_beginning",
                                           "msg_bh_callend_kill",
                                           "msg_bh_callend_wallpaper",
                                           "msg_bh_end_call",
                                           "msg_bh_loop",
                                           "msg_call_start_in",
                                           "msg_disclaimer",
                                           "msg_import_0",
                                           "msg_import_1",
                                           "msg_import_2",
                                           "msg_import_3",
                                           "msg_import_4",
                                           "msg_quit_call",
                                           "t_add_new",
                                           "t_app_need_running",
                                           "t_audio",
                                           "t_back_to_begin",
                                           "t_behavior",
                                           "t_behavior_custom",
                                           "t_call",
                                           "t_call_behavior",
                                           "t_call_ended",
                                           "t_caller",
                                           "t_camera",
                                           "t_confirm",
                                           "t_connecting",
                                           "t_connection_quality",
                                           "t_cq_bad",
                                           "t_cq_excellent",
                                           "t_customization",
                                           "t_def_contact",
                                           "t_def_label",
                                           "t_default",
                                           "t_disclaimer",
                                           "t_end_call",
                                           "t_error",
                                           "t_fakes",
                                           "t_go_home",
                                           "t_hang",
                                           "t_in_x_min",
                                           "t_in_x_sec",
                                           "t_info",
                                           "t_invites_audiocall",
                                           "t_invites_videocall",
                                           "t_label",
                                           "t_legal_info",
                                           "t_loop",
                                           "t_more",
                                           "t_mute_sound",
                                           "t_name",
                                           "t_none",
                                           "t_note",
                                           "t_p_add_call",
                                           "t_p_add_to_call",
                                           "t_p_camera",
                                           "t_p_contacts",
                                           "t_p_keypad",
                                           "t_p_message",
                                           "t_p_mute",
                                           "t_p_remind",
                                           "t_p_sound",
                                           "t_p_speaker",
                                           "t_p_transfer",
                                           "t_p_videocall",
                                           "t_p_view_chat",
                                           "t_photo_library",
                                           "t_pick_contact",
                                           "t_privacy_policy",
                                           "t_rate",
                                           "t_record_name",
                                           "t_ringtone",
                                           "t_settings",
                                           "t_share",
                                           "t_show_wallpaper",
                                           "t_slide_to_reply",
                                           "t_step",
                                           "t_tap_to_edit",
                                           "t_theme",
                                           "t_unknown",
                                           "t_version",
                                           "t_vibro",
                                           "t_video",
                                           "t_video_behavior",
                                           "t_video_message",
                                           "t_visit_zembra",
                                           "t_voice_message",
                                           "t_whatsapp_encyption"};

class EnglishTableTest : public testing::Test {
 protected:
  void SetUp() override {
    // Clearing the console before loading lets the first test require that loading the shipped
    // table logged nothing.
    kit::console::clearCaptured();
    strings_.load("en");
  }
  kit::Strings strings_;
};

TEST_F(EnglishTableTest, ParsesCleanlyAndHasEveryKey) {
  EXPECT_TRUE(kit::console::captured().empty());
  // A key counts as missing when localized returns the key itself, per the fallback rule; an empty
  // value is flagged too.
  for (const auto& key : kAppKeys) {
    const std::string text = strings_.localized(key);
    EXPECT_NE(text, key) << key << " is missing";
    EXPECT_FALSE(text.empty()) << key;
  }
}

TEST_F(EnglishTableTest, FormatsReadWellForOneAndForMany) {
  // Checks the shipped wording end to end: 1 minute takes t_in_x_min's singular entry and 60 takes
  // its plural.
  EXPECT_EQ(strings_.format("t_in_x_sec", 3), "In 3 seconds");
  EXPECT_EQ(strings_.format("t_in_x_min", 1), "In 1 minute");
  EXPECT_EQ(strings_.format("t_in_x_min", 60), "In 60 minutes");
  EXPECT_EQ(strings_.format("msg_call_start_in", std::string_view("in 5 seconds")),
            "The call will ring in 5 seconds");
}

TEST_F(EnglishTableTest, NoteIsPartOfTheSchedulerHint) {
  // The scheduler hint must contain the full note text.
  EXPECT_NE(strings_.localized("t_app_need_running").find(strings_.localized("t_note")),
            std::string::npos);
}

// main() is a shared instance that must come up in English here. L looks up in it and, like
// localized, returns an unknown key unchanged.
TEST(StringsMainTest, AppTablesComeFromTheBundle) {
  EXPECT_EQ(kit::Strings::main().language(), "en");
  EXPECT_EQ(kit::L("b_ok"), "OK");
  EXPECT_EQ(kit::L("no_such_key"), "no_such_key");
}

}  // namespace
