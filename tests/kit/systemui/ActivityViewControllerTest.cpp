/*
 * Tests ActivityViewController. mailDraftURL puts the whole text, percent-encoded, into the body
 * of a mailto URL that has no recipient, so & or = in the text cannot add fields of their own.
 * Letters, digits and - _ . ~ stay as they are, and each UTF-8 byte is encoded on its own. Several
 * shared items are joined one per line, and message returns that same text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/systemui/ActivityViewController.h"

namespace {

using kit::ActivityViewController;

TEST(ActivityViewControllerTest, TheMailDraftCarriesTheTextAsItsBodyOnly) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"https://example.org/a?b=1", "mailto:?body=https%3A%2F%2Fexample.org%2Fa%3Fb%3D1"},
      // The text cannot add a recipient or a header of its own.
      {"x&cc=someone@example.org", "mailto:?body=x%26cc%3Dsomeone%40example.org"},
      {"two\nlines", "mailto:?body=two%0Alines"},
      {"Grüße", "mailto:?body=Gr%C3%BC%C3%9Fe"},
      {"a-b_c.d~e", "mailto:?body=a-b_c.d~e"},
  };
  for (const auto& [text, url] : cases) {
    EXPECT_EQ(ActivityViewController::mailDraftURL(text), url) << text;
  }
}

TEST(ActivityViewControllerTest, SeveralItemsAreSharedOnePerLine) {
  // Two items, joined with a newline and no trailing one.
  ActivityViewController sheet({"Quibo", "https://example.org"});
  EXPECT_EQ(sheet.sharedText(), "Quibo\nhttps://example.org");
  EXPECT_EQ(sheet.message(), sheet.sharedText());
}

}  // namespace
