#pragma once
// sRGB colours with alpha, and the platform's named colours the screens use.

#include <cstdint>

namespace kit {

struct Color {
  double r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color&) const = default;

  /// From 0-255 channels.
  static Color rgb(int r, int g, int b, double alpha = 1.0) {
    return {r / 255.0, g / 255.0, b / 255.0, alpha};
  }
  /// From a hex triple such as 0x22C972.
  static Color hex(std::uint32_t rgb, double alpha = 1.0) {
    return Color::rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha);
  }
  /// A grey of the given white level (0 black, 1 white).
  static Color white(double level, double alpha = 1.0) { return {level, level, level, alpha}; }
  /// The same colour with another alpha.
  Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
  /// Straight interpolation between two colours (t in 0..1).
  static Color lerp(const Color& from, const Color& to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
  }
  bool isClear() const { return a <= 0; }

  static Color clear() { return {0, 0, 0, 0}; }
  static Color black() { return {0, 0, 0, 1}; }
  static Color whiteColor() { return {1, 1, 1, 1}; }
  static Color systemRed() { return rgb(255, 59, 48); }
  static Color systemBlue() { return rgb(0, 122, 255); }
  static Color systemGreen() { return rgb(52, 199, 89); }
  static Color lightGray() { return white(2.0 / 3.0); }
  static Color gray() { return white(0.5); }
  static Color darkGray() { return white(1.0 / 3.0); }
  static Color systemGray() { return rgb(142, 142, 147); }
  static Color separator() { return rgb(60, 60, 67, 0.29); }
  static Color pageGray() { return hex(0xF8F8F8); }
};

}  // namespace kit
