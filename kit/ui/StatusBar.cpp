/*
 * Draws the status bar and the home indicator straight onto a canvas through static functions that
 * keep no state. draw() sets the clock in its box, then places the battery, wifi and signal
 * glyphs, each in a fixed-size rectangle centred on one midline. The glyph helpers fill the
 * rectangle they are given, through Canvas calls or the raw cairo context.
 */
#include "kit/ui/StatusBar.h"

#include <cairo.h>

#include <cmath>
#include <ctime>
#include <numbers>

#include "kit/graphics/TextStyle.h"

namespace kit {

namespace {

// Sizes in points, after the look of a phone status bar.
constexpr double kEdgeMargin = 22;
constexpr double kGlyphGap = 5;
constexpr Size kSignalSize{17, 11};
constexpr Size kWifiSize{16, 12};
constexpr Size kBatterySize{27, 12};
constexpr double kNotchWidth = 160;
constexpr Size kHomeIndicatorSize{134, 5};
constexpr double kHomeIndicatorBottomGap = 8;

void setSource(cairo_t* cr, const Color& color) {
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

}  // namespace

// Truncates to whole seconds and converts in the local time zone; only the minutes are padded, so
// 9:05 reads "9:05" and 21:30 reads "21:30".
std::string StatusBar::clockText(double secondsSince1970) {
  std::time_t seconds = static_cast<std::time_t>(std::floor(secondsSince1970));
  std::tm local{};
  localtime_r(&seconds, &local);
  return std::to_string(local.tm_hour) + (local.tm_min < 10 ? ":0" : ":") +
         std::to_string(local.tm_min);
}

Color StatusBar::contentColor(StatusBarStyle style) {
  return style == StatusBarStyle::lightContent ? Color::whiteColor() : Color::black();
}

void StatusBar::draw(Canvas& canvas, double screenWidth, double safeAreaTop, bool notched,
                     StatusBarStyle style, const std::string& clock) {
  const Color color = contentColor(style);
  // Notched shapes centre the content in the band beside the notch, a little low.
  const double barHeight = notched ? std::min(safeAreaTop, 54.0) : 20.0;
  // Every glyph centres on midY: a notched screen with safeAreaTop 47 gives a 47-point band and
  // midY 25.5; other screens get a 20-point band and midY 10.
  const double midY = notched ? barHeight / 2 + 2 : barHeight / 2;

  TextStyle clockStyle;
  clockStyle.font = Font::system(notched ? 16 : 12, FontWeight::semibold);
  clockStyle.color = color;
  clockStyle.alignment = TextAlignment::center;
  // On a 390-wide notched screen each ear is 115 wide, so the clock box starts at x 8 and is 107
  // points wide.
  const double earWidth = (screenWidth - kNotchWidth) / 2;
  const Rect clockRect = notched ? Rect::make(8, midY - 11, earWidth - 8, 22)
                                 : Rect::make(0, midY - 8, screenWidth, 16);
  canvas.drawText(clock, clockRect, clockStyle);

  // The right-hand cluster steps leftwards by the next glyph's width plus the gap: on a 390-wide
  // notched screen the battery starts at 341, wifi at 320 and signal at 298.
  double x = screenWidth - kEdgeMargin - kBatterySize.width;
  if (!notched) x = screenWidth - 6 - kBatterySize.width;
  drawBattery(
      canvas,
      Rect::make(x, midY - kBatterySize.height / 2, kBatterySize.width, kBatterySize.height),
      color);
  if (notched) {
    x -= kGlyphGap + kWifiSize.width;
    drawWifi(canvas, Rect::make(x, midY - kWifiSize.height / 2, kWifiSize.width, kWifiSize.height),
             color);
    x -= kGlyphGap + kSignalSize.width;
    drawSignalBars(
        canvas, Rect::make(x, midY - kSignalSize.height / 2, kSignalSize.width, kSignalSize.height),
        color);
  } else {
    // Phones with a home button show signal and wifi on the left.
    drawSignalBars(
        canvas, Rect::make(6, midY - kSignalSize.height / 2, kSignalSize.width, kSignalSize.height),
        color);
    drawWifi(canvas,
             Rect::make(6 + kSignalSize.width + kGlyphGap, midY - kWifiSize.height / 2,
                        kWifiSize.width, kWifiSize.height),
             color);
  }
}

// The bars share the width left by three 1.5-point gaps and grow, bottom-aligned, from 1.5/4.5 of
// the height to the full height: in 17 x 11 each bar is 3.125 wide and the tallest is 11.
void StatusBar::drawSignalBars(Canvas& canvas, const Rect& area, const Color& color) {
  constexpr int kBars = 4;
  constexpr double kGap = 1.5;
  const double barWidth = (area.width() - kGap * (kBars - 1)) / kBars;
  for (int i = 0; i < kBars; ++i) {
    const double height = area.height() * (i + 1.5) / (kBars + 0.5);
    const Rect bar =
        Rect::make(area.minX() + i * (barWidth + kGap), area.maxY() - height, barWidth, height);
    canvas.fillRoundedRect(bar, 1, color);
  }
}

void StatusBar::drawWifi(Canvas& canvas, const Rect& area, const Color& color) {
  // Three nested sectors opening upwards from the bottom centre.
  cairo_t* cr = canvas.context();
  // Saving and restoring keeps this source, line width and cap from carrying over into the
  // canvas's later drawing.
  cairo_save(cr);
  setSource(cr, color);
  const double cx = area.midX();
  const double cy = area.maxY();
  // In cairo's y-down space these angles span the quarter turn centred straight up.
  const double from = -std::numbers::pi * 3 / 4;
  const double to = -std::numbers::pi / 4;
  const double outer = area.height();
  // A filled wedge sits inside two stroked rings: a 12-tall area gives a wedge of radius 4.32,
  // then rings at 7.44 and 10.8, each 2.04 wide.
  cairo_move_to(cr, cx, cy);
  cairo_arc(cr, cx, cy, outer * 0.36, from, to);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_set_line_width(cr, outer * 0.17);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (double radius : {outer * 0.62, outer * 0.9}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, from, to);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

// The body leaves 2.5 points on the right for a 1-point gap and the 1.5-point nub. The outline is
// inset by half its line width so the stroke lies inside the body.
void StatusBar::drawBattery(Canvas& canvas, const Rect& area, const Color& color) {
  const Rect body = Rect::make(area.minX(), area.minY(), area.width() - 2.5, area.height());
  canvas.strokeRoundedRect(body.inset(EdgeInsets::all(0.5)), 3.5, 1, color.withAlpha(0.4));
  canvas.fillRoundedRect(body.inset(EdgeInsets::all(2)), 2, color);
  canvas.fillRoundedRect(Rect::make(body.maxX() + 1, area.midY() - 2, 1.5, 4), 0.75,
                         color.withAlpha(0.4));
}

// The indicator is centred, with its bottom 8 above the screen edge: a 390 x 844 screen puts it at
// (128, 831).
Rect StatusBar::homeIndicatorFrame(Size screenSize) {
  return Rect::make((screenSize.width - kHomeIndicatorSize.width) / 2,
                    screenSize.height - kHomeIndicatorBottomGap - kHomeIndicatorSize.height,
                    kHomeIndicatorSize.width, kHomeIndicatorSize.height);
}

void StatusBar::drawHomeIndicator(Canvas& canvas, Size screenSize, StatusBarStyle style) {
  canvas.fillRoundedRect(homeIndicatorFrame(screenSize), kHomeIndicatorSize.height / 2,
                         contentColor(style));
}

}  // namespace kit
