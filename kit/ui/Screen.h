#pragma once
// The device screen: its size in points, its scale (pixels per point) and the safe-area
// insets its shape implies (status bar or notch at the top, home indicator at the bottom).
// Phone sizes are chosen at start by name or as WxH; 390 x 844 at scale 3 by default.
// The layers below ui never ask the screen: configure() hands its scale to image lookup
// (Image::setResourceScale), and the model takes the height it needs as an argument.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/graphics/Geometry.h"

namespace kit {

/// One phone shape the app can run as.
struct ScreenModel {
  std::string name;  // "390x844"
  Size size;         // points
  double scale = 3;  // pixels per point
  EdgeInsets safeAreaInsets;
  /// True for the shapes with a notch and a home indicator (no home button).
  bool hasHomeIndicator() const { return safeAreaInsets.bottom > 0; }
};

class Screen {
 public:
  /// The screen the app draws on.
  static Screen& main();
  /// Bounds in points, origin (0, 0).
  Rect bounds() const { return {{0, 0}, size_}; }
  /// Pixels per point.
  double scale() const { return scale_; }
  /// Insets of the area not covered by the status bar, notch or home indicator.
  EdgeInsets safeAreaInsets() const { return safeAreaInsets_; }
  /// True when the screen shows a home indicator (no home button).
  bool hasHomeIndicator() const { return safeAreaInsets_.bottom > 0; }
  /// Changes the size in points and the scale (at start, or in tests); the insets follow
  /// the known phone of that size, else a plain 20-point status bar. On the main screen,
  /// resources are then looked up for the new scale.
  void configure(Size size, double scale);
  /// Configures a known model ("390x844", "se", ...) or any "WxH" / "WxH@S" size; returns
  /// the error text when `spec` is neither.
  std::optional<std::string> configure(std::string_view spec);

  /// The known phone shapes.
  static const std::vector<ScreenModel>& models();
  /// The known phone of that size in points, if any.
  static std::optional<ScreenModel> modelForSize(Size size);
  /// Parses a model name or "WxH[@S]" into a screen shape; nothing when unreadable.
  static std::optional<ScreenModel> parse(std::string_view spec);

 private:
  Size size_{390, 844};
  double scale_ = 3.0;
  EdgeInsets safeAreaInsets_{47, 0, 34, 0};
};

}  // namespace kit
