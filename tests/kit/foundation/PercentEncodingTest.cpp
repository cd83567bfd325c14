/*
 * Checks kit::url percent encoding in both directions: every byte outside the unreserved set
 * becomes an uppercase %XX escape, and decoding accepts either case but refuses malformed escapes.
 */
#include "kit/foundation/PercentEncoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(PercentEncodingTest, EncodesEverythingButTheUnreservedCharacters) {
  struct Case {
    std::string text;
    std::string encoded;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"Boss calling", "Boss%20calling"},
      {"a&b=c?d#e/f%g+h", "a%26b%3Dc%3Fd%23e%2Ff%25g%2Bh"},
      {"M\xC3\xBCller", "M%C3%BCller"},
      {std::string("nul\0x", 5), "nul%00x"},
      {"\n\x7F\xFF", "%0A%7F%FF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kit::url::percentEncode(c.text), c.encoded) << c.text;
    // Each encoded form must decode back to the exact original bytes.
    EXPECT_EQ(kit::url::percentDecode(c.encoded), c.text) << c.encoded;
  }
}

TEST(PercentEncodingTest, DecodingTakesEitherCaseAndRefusesCutEscapes) {
  EXPECT_EQ(kit::url::percentDecode("%c3%bc%C3%BC"), "\xC3\xBC\xC3\xBC");
  EXPECT_EQ(kit::url::percentDecode("plain+text"), "plain+text") << "a plus stays a plus";
  // "%%20" fails because the first "%" is followed by "%2", not two hex digits; a cut or non-hex
  // escape makes the whole decode nullopt.
  for (const char* bad : {"%", "%2", "a%", "%zz", "%2g", "%%20"}) {
    EXPECT_EQ(kit::url::percentDecode(bad), std::nullopt) << bad;
  }
}

}  // namespace
