#pragma once
// The drawn system chrome: the status bar (clock, signal bars, wifi glyph, battery) at
// the top of the screen and the home indicator bar at the bottom of phones without a
// home button. Drawn by the window over the view tree, in dark or light content.

#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Geometry.h"

namespace kit {

enum class StatusBarStyle { darkContent, lightContent };

class StatusBar {
 public:
  /// The clock as the bar shows it: local 24-hour time without a leading zero ("9:41").
  static std::string clockText(double secondsSince1970);
  /// The colour of the bar's content in `style`.
  static Color contentColor(StatusBarStyle style);
  /// Draws the bar across the top `safeAreaTop` points of a screen `screenWidth` wide
  /// (notched shapes put the clock in the left ear, others centre it).
  static void draw(Canvas& canvas, double screenWidth, double safeAreaTop, bool notched,
                   StatusBarStyle style, const std::string& clock);
  /// Draws the home indicator bar near the bottom edge of a screen of `screenSize`.
  static void drawHomeIndicator(Canvas& canvas, Size screenSize, StatusBarStyle style);
  /// Where the home indicator is drawn on a screen of `screenSize`.
  static Rect homeIndicatorFrame(Size screenSize);

 private:
  static void drawSignalBars(Canvas& canvas, const Rect& area, const Color& color);
  static void drawWifi(Canvas& canvas, const Rect& area, const Color& color);
  static void drawBattery(Canvas& canvas, const Rect& area, const Color& color);
};

}  // namespace kit
