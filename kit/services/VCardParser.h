#pragma once
// Reads contacts from vCard text: versions 2.1, 3.0 and 4.0 (RFC 2426, RFC 6350), the
// subset a phone's contact picker needs: N, FN, ORG and TEL with its types, grouped
// `itemN.X-ABLabel` labels, folded lines, quoted-printable values with soft line breaks,
// backslash escapes, and UTF-8 or Latin-1 text.
//
// It reads what is readable and skips the rest: a line it cannot read is left out, a
// card without a name or a phone number is left out, bytes that are not UTF-8 become
// U+FFFD, and a card cut off by the end of the text keeps what it had. Nothing throws.

#include <string>
#include <string_view>
#include <vector>

#include "kit/services/Contact.h"

namespace kit {

class VCardParser {
 public:
  /// The most cards one text gives.
  static constexpr std::size_t kMaxCards = 100000;

  /// Every readable card of `text`; `source` names them ("file#3").
  static std::vector<Contact> parse(std::string_view text, const std::string& source = "");
  /// The canonical label of a TEL's types ("cell" -> "mobile"), empty when they name no
  /// kind (voice, pref and other attributes only).
  static std::string labelForTypes(const std::vector<std::string>& types);
  /// The canonical label of an X-ABLabel value ("_$!<Mobile>!$_" -> "mobile"; "Boat" stays).
  static std::string labelForCustomLabel(std::string_view label);
};

}  // namespace kit
