/*
 * Turns contact data into display text: the standard phone labels become string-table entries,
 * custom labels pass through unchanged, and the listing name falls back through several fields.
 */
#include "kit/services/Contact.h"

#include <array>
#include <string_view>

#include "kit/foundation/Strings.h"

namespace kit {

namespace {

constexpr std::array<std::string_view, 8> kStandardLabels = {"mobile", "home",  "work", "main",
                                                             "iphone", "other", "fax",  "pager"};

}  // namespace

std::string LabeledValue::localizedStringForLabel(const std::string& label) {
  for (auto standard : kStandardLabels) {
    // Only the eight keys in kStandardLabels get a table lookup, so a custom "Boat" is returned as
    // it is.
    if (label == standard) return L("t_phone_" + label);
  }
  return label;
}

std::string Contact::displayName() const {
  std::string name = givenName;
  // The space goes in only between two parts: given "" and family "Lee" gives "Lee", not " Lee".
  if (!familyName.empty()) name += (name.empty() ? "" : " ") + familyName;
  if (!name.empty()) return name;
  if (!fullName.empty()) return fullName;
  if (!organization.empty()) return organization;
  return phoneNumbers.empty() ? std::string() : phoneNumbers.front().value;
}

}  // namespace kit
