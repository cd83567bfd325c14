// Every language has a text for every key English has, and no key English lacks (a key
// only one language knows is a misspelling or a leftover). Every key the code names
// literally is in English, which every other language falls back to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "BuildInfo.h"
#include "kit/foundation/Strings.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = build_info::kSourceResources;

std::string contents(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::set<std::string> keysOf(const fs::path& table) {
  std::set<std::string> keys;
  for (const auto& [key, value] : kit::Strings::parse(contents(table))) keys.insert(key);
  return keys;
}

std::string listed(const std::set<std::string>& keys) {
  std::string text;
  for (const auto& key : keys) text += " " + key;
  return text;
}

TEST(StringTablesTest, EveryLanguageHasExactlyTheKeysOfEnglish) {
  const auto english = keysOf(kResources / "strings" / "en.strings");
  ASSERT_FALSE(english.empty());
  int languages = 0;
  for (const auto& entry : fs::directory_iterator(kResources / "strings")) {
    if (entry.path().extension() != ".strings" || entry.path().stem() == "en") continue;
    ++languages;
    SCOPED_TRACE(entry.path().filename().string());
    const auto keys = keysOf(entry.path());
    std::set<std::string> missing, extra;
    std::ranges::set_difference(english, keys, std::inserter(missing, missing.end()));
    std::ranges::set_difference(keys, english, std::inserter(extra, extra.end()));
    EXPECT_TRUE(missing.empty()) << "missing:" << listed(missing);
    EXPECT_TRUE(extra.empty()) << "not in English:" << listed(extra);
  }
  EXPECT_GE(languages, 1) << "German at least";
}

TEST(StringTablesTest, EveryKeyTheCodeNamesIsInEnglish) {
  const auto english = keysOf(kResources / "strings" / "en.strings");
  // A quoted t_, b_ or msg_ word; prefixes that code completes ("t_phone_") end in '_'.
  const std::regex key(R"re("((?:t|b|msg)_[a-z0-9_]*[a-z0-9](?:\.one)?)")re");
  const fs::path source = kResources.parent_path();
  std::map<std::string, std::string> unknown;  // key -> first file naming it
  for (const char* folder : {"app", "kit", "model", "call", "shell", "editors", "storyboard"}) {
    for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
      const auto extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      const std::string text = contents(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it) {
        if (!english.contains((*it)[1])) {
          unknown.emplace((*it)[1], fs::relative(entry.path(), source).string());
        }
      }
    }
  }
  for (const auto& [name, file] : unknown) ADD_FAILURE() << name << " (in " << file << ")";
}

}  // namespace
