/*
 * Tests KeyNames: compose joins modifiers to a key name, isKnown accepts only the listed key
 * names, and baseList gives the unmodified keys as one comma-separated string.
 */
#include "kit/ui/KeyNames.h"

#include <gtest/gtest.h>

namespace {

using kit::KeyNames;

TEST(KeyNamesTest, ModifiersGoShiftFirstAsTheEditorsReadThem) {
  EXPECT_EQ(KeyNames::compose("home", {}), "home");
  EXPECT_EQ(KeyNames::compose("left", {.shift = true}), "shift+left");
  EXPECT_EQ(KeyNames::compose("end", {.shift = true, .control = true}), "shift+ctrl+end");
  EXPECT_EQ(KeyNames::compose("c", {.control = true}), "ctrl+c");
}

TEST(KeyNamesTest, KnowsWhatABackendCanSendAndNothingElse) {
  for (const char* name : {"return", "backspace", "delete", "escape", "tab", "left", "right",
                           "up", "down", "home", "end", "shift+left", "ctrl+home",
                           "shift+ctrl+end", "ctrl+a", "ctrl+v", "shift+ctrl+z"}) {
    EXPECT_TRUE(KeyNames::isKnown(name)) << name;
  }
  // Rejected here: ctrl placed before shift, capital letters, alt, a bare modifier, shift with a
  // letter, and ctrl with a digit or with two letters.
  for (const char* name : {"", "space", "a", "shift+a", "ctrl+", "ctrl+ab", "ctrl+A",
                           "ctrl+shift+left", "alt+left", "shift+", "Home", "ctrl+1"}) {
    EXPECT_FALSE(KeyNames::isKnown(name)) << name;
  }
  EXPECT_EQ(KeyNames::baseList(),
            "return, backspace, delete, escape, tab, left, right, up, down, home, end");
}

}  // namespace
