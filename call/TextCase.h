#pragma once
// Lower case for display texts in any script ("Connecting..." -> "connecting...", "Ä" ->
// "ä"): the countdown inside the start hint, the pad's captions, a theme's status line.

#include <string>
#include <string_view>

/// `text` in Unicode lower case.
std::string lowercased(std::string_view text);
