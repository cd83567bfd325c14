#pragma once
// The application's own colours, shared by the shell's bars, tiles and buttons.

#include "kit/graphics/Color.h"

namespace qb {

/// The brand green: navigation bars, the selected tab, tile icons, the call button.
inline kit::Color accentGreen() { return kit::Color::hex(0x22C972); }
/// The light grey behind the home screen's tiles.
inline kit::Color pageGrey() { return kit::Color::hex(0xF8F8F8); }

}  // namespace qb
