#pragma once
// One person of the address book, as the contact picker hands it over: names and phone
// numbers with their labels. Labels are kept in a canonical form: the standard kinds as
// their key ("mobile", "home", "work", "main", "iphone", "other", "fax", "pager") and
// anything else as the text the address book gave ("Boat").

#include <optional>
#include <string>
#include <vector>

namespace kit {

/// A value with an optional label (a phone number and its kind).
struct LabeledValue {
  std::optional<std::string> label;
  std::string value;

  /// The user's words for a label: the string table's "t_phone_<key>" for the standard
  /// kinds, the label itself for a custom one.
  static std::string localizedStringForLabel(const std::string& label);
};

/// The label of a mobile phone number.
inline constexpr const char* kLabelPhoneMobile = "mobile";

struct Contact {
  std::string identifier;  // where it came from (file and entry)
  std::string givenName;
  std::string familyName;
  std::string fullName;  // FN, as written
  std::string organization;
  std::vector<LabeledValue> phoneNumbers;

  /// The name to list the contact under: given and family name, else the full name,
  /// else the organisation, else the first phone number.
  std::string displayName() const;
};

}  // namespace kit
