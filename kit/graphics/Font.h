#pragma once
// A font of the system family (Inter) at a size in points and a weight.

namespace kit {

enum class FontWeight { light, regular, medium, semibold, bold };

struct Font {
  double size = 17;
  FontWeight weight = FontWeight::regular;
  bool operator==(const Font&) const = default;

  static Font system(double size, FontWeight weight = FontWeight::regular) { return {size, weight}; }
  static Font bold(double size) { return {size, FontWeight::bold}; }
};

}  // namespace kit
