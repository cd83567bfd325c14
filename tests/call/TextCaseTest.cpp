/*
 * Checks that lowercasedFirst lowers only the first letter of a phrase, a non-ASCII one such as Ü
 * included, and leaves digits and empty text as they are, and that lowercased lowers every letter,
 * umlauts too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call/TextCase.h"

namespace {

TEST(TextCaseTest, ThePhraseInsideASentenceLowersOnlyItsFirstLetter) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"In 5 seconds", "in 5 seconds"},
      {"In 5 Sekunden", "in 5 Sekunden"},  // German nouns keep their capital
      {"Über 2 Minuten", "über 2 Minuten"},
      {"I", "i"},
      {"", ""},
      {"5 s", "5 s"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(lowercasedFirst(text), expected) << text;
  EXPECT_EQ(lowercased("Verbinden ÄÖÜ"), "verbinden äöü");
}

}  // namespace
