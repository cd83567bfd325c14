/*
 * Builds and checks key names as text. A name is one of a fixed set of base keys, optionally
 * preceded by "shift+" and then "ctrl+". compose() writes the prefixes in that order, and
 * isKnown() accepts only that order. A single lowercase letter counts as a name only with control.
 */
#include "kit/ui/KeyNames.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

constexpr std::array<std::string_view, 11> kBaseNames = {
    "return", "backspace", "delete", "escape", "tab", "left",
    "right",  "up",        "down",   "home",   "end"};
constexpr std::string_view kShift = "shift+";
constexpr std::string_view kControl = "ctrl+";

bool isLetter(std::string_view name) {
  // Only one lowercase ASCII letter counts, so "Z" or "ab" do not.
  return name.size() == 1 && name[0] >= 'a' && name[0] <= 'z';
}

}  // namespace

std::string_view KeyNames::baseList() {
  // The list is joined once, on the first call, as "return, backspace, ...".
  static const std::string list = [] {
    std::string joined;
    for (std::string_view name : kBaseNames) {
      if (!joined.empty()) joined += ", ";
      joined += name;
    }
    return joined;
  }();
  return list;
}

bool KeyNames::isBase(std::string_view name) {
  return std::find(kBaseNames.begin(), kBaseNames.end(), name) != kBaseNames.end();
}

std::string KeyNames::compose(std::string_view base, KeyModifiers modifiers) {
  std::string name;
  if (modifiers.shift) name += kShift;
  if (modifiers.control) name += kControl;
  name += base;
  return name;
}

bool KeyNames::isKnown(std::string_view name) {
  // The prefixes are stripped in the same order compose() writes them. "ctrl+shift+z" leaves
  // "shift+z", which is neither a base name nor a letter, so it is not known.
  const bool shifted = name.starts_with(kShift);
  if (shifted) name.remove_prefix(kShift.size());
  const bool controlled = name.starts_with(kControl);
  if (controlled) name.remove_prefix(kControl.size());
  if (isBase(name)) return true;
  // A shortcut: a letter with control (shift+ctrl+z is still a shortcut).
  return controlled && isLetter(name);
}

}  // namespace kit
