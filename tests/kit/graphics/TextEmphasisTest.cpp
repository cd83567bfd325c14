/*
 * Checks that TextEmphasis::firstOccurrence returns the start and length in bytes of the first
 * place a part appears in a text, paired with the given font, and nothing when the part is absent,
 * the part is empty or the text is empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/graphics/TextStyle.h"

namespace {

using kit::Font;
using kit::FontWeight;
using kit::TextEmphasis;

TEST(TextEmphasisTest, FirstOccurrenceGivesTheByteRangeOfThePartOrNothing) {
  const Font semibold = Font::system(17, FontWeight::semibold);
  struct Case {
    const char* text;
    const char* part;
    std::optional<TextEmphasis> expected;
  };
  // "Ä" takes two bytes in UTF-8, so with the following space "note" starts at byte 3.
  const Case cases[] = {
      {"Note: keep it open. Note: again", "Note:", TextEmphasis{0, 5, semibold}},
      {"Keep it open. Note: really", "Note:", TextEmphasis{14, 5, semibold}},
      // byte offsets, so a span after a multi-byte character starts past its bytes
      {"Ä note", "note", TextEmphasis{3, 4, semibold}},
      {"Keep it open", "Note:", std::nullopt},
      {"Keep it open", "", std::nullopt},
      {"", "Note:", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextEmphasis::firstOccurrence(c.text, c.part, semibold), c.expected)
        << c.text << " / " << c.part;
  }
}

}  // namespace
