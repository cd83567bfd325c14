#pragma once
// Lower case for display texts in any script ("Connecting..." -> "connecting...", "Ä" ->
// "ä"): the countdown inside the start hint, the pad's captions, a theme's status line.

#include <string>
#include <string_view>

/// `text` in Unicode lower case.
std::string lowercased(std::string_view text);
/// `text` with its first character in lower case, for a phrase that goes inside a
/// sentence ("In 5 seconds" -> "in 5 seconds"; German "In 5 Sekunden" -> "in 5 Sekunden",
/// whose nouns keep their capital).
std::string lowercasedFirst(std::string_view text);
