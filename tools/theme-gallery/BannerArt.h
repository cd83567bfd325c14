#pragma once
// A style's banner drawn from a picture of its call screen: the screen as a small phone
// standing on a blurred, darkened copy of itself, so the card shows the whole screen (name,
// controls and all) in the style's own colours.
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

namespace banner_art {

/// The theme picker's card picture on the 390-point reference phone, in points: half the
/// screen's width less 3 points wide, 1.26 times as high as wide (the card's 24 further
/// points are its text strip). Every screen width gives the same proportions, so the
/// picker's aspect fill never crops it.
inline constexpr kit::Size kSize{192, 242};

/// Room around the phone: above and below, and the blur's reach in the backdrop.
inline constexpr double kMargin = 12;
inline constexpr double kBezel = 3;
inline constexpr double kScreenRadius = 13;
inline constexpr double kBackdropBlur = 24;  // points of the card

/// The banner of `screen` (a window picture of the reference phone) at `scale`.
inline kit::Image draw(const kit::Image& screen, double scale) {
  kit::Canvas canvas(kSize, scale);
  const auto card = kit::Rect::make(0, 0, kSize.width, kSize.height);
  // The backdrop: the screen covering the card, blurred at the card's scale.
  const double cardToScreen = screen.size().height / kSize.height;
  canvas.drawImage(kit::blurImage(screen, kBackdropBlur * cardToScreen * screen.scale()), card,
                   kit::ContentMode::aspectFill);
  canvas.fillRect(card, kit::Color::white(0, 0.3));

  const double height = kSize.height - 2 * kMargin;
  const double width = height * screen.size().width / screen.size().height;
  const auto display = kit::Rect::make((kSize.width - width) / 2, kMargin, width, height);
  const auto body = kit::Rect::make(display.origin.x - kBezel, display.origin.y - kBezel,
                                    width + 2 * kBezel, height + 2 * kBezel);
  canvas.drawShadow(body, kScreenRadius + kBezel, kit::Color::white(0, 0.5), {0, 2}, 8);
  canvas.fillRoundedRect(body, kScreenRadius + kBezel, kit::Color::hex(0x0D0D0F));
  canvas.save();
  canvas.clipRoundedRect(display, kScreenRadius);
  canvas.drawImage(screen, display, kit::ContentMode::scaleToFill);
  canvas.restore();
  return canvas.snapshot();
}

}  // namespace banner_art
