/*
 * Checks what the desktop opener hands on. refusal() gives a reason for anything outside the web,
 * mail and store schemes, or with spaces, control characters or non-ASCII. fallbackCommand()
 * builds an argument vector with the address as the one element after the program.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/services/DesktopURLOpener.h"

namespace {

using kit::DesktopURLOpener;

TEST(DesktopURLOpenerTest, OnlyWebMailAndStoreAddressesInPlainASCIIAreHandedOver) {
  const std::vector<std::pair<std::string, bool>> cases{
      {"https://zembra.com/quibo/privacy", true},
      {"http://example.org", true},
      {"mailto:?body=https%3A%2F%2Fexample.org", true},
      {"appstream://com.zembra.quibo3", true},
      {"file:///etc/passwd", false},  // a local file could be run by its handler
      {"app-settings:", false},
      {"zquibo3://call?schedule=3", false},
      {"--help", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--new-window", false},
      {"https://exämple.org", false},
      {"", false},
  };
  for (const auto& [url, handed] : cases) {
    // An empty optional from refusal() means the address is handed over, so the negation must
    // match each case's flag.
    EXPECT_EQ(!DesktopURLOpener::refusal(url).has_value(), handed) << url;
  }
}

TEST(DesktopURLOpenerTest, TheFallbackGetsTheAddressAsItsOnlyArgument) {
  // No shell between: quotes and semicolons stay part of the one argument.
  const std::string url = "https://example.org/?q=';rm -rf ~'";
  EXPECT_EQ(DesktopURLOpener::fallbackCommand(url), (std::vector<std::string>{"xdg-open", url}));
}

}  // namespace
