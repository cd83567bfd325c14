/*
 * Holds the main screen's size, scale and safe-area insets, and turns text specs into phone
 * shapes. parse() tries known model names first, then the aliases "se" and "default", then "WxH"
 * with an optional "@S" scale. configure(spec) parses and hands size and scale to configure(size,
 * scale), which takes the insets from the known phone of that size. On the main screen it also
 * resets the image lookup scale.
 */
#include "kit/ui/Screen.h"

#include <charconv>

#include "kit/graphics/Image.h"

namespace kit {

namespace {

// Phones with a home button have a plain 20-point status bar and nothing at the bottom.
constexpr EdgeInsets kHomeButtonInsets{20, 0, 0, 0};

// Generous limits: anything outside is a typo, not a screen.
constexpr double kLargestSide = 4096;
// Scales from 1 to 4 inclusive are accepted; "@0.5" or "@5" makes the whole spec unreadable.
constexpr double kLargestScale = 4;

std::optional<double> parseNumber(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Trailing text fails the parse, so "390a" gives nothing even though from_chars reads 390 before
  // the 'a'.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string sizeName(Size size) {
  // Fractional sizes lose their fraction in the name: 390.5 x 844 is named "390x844".
  return std::to_string(static_cast<int>(size.width)) + "x" +
         std::to_string(static_cast<int>(size.height));
}

}  // namespace

Screen& Screen::main() {
  static Screen screen;
  return screen;
}

const std::vector<ScreenModel>& Screen::models() {
  static const std::vector<ScreenModel> known = {
      {"390x844", {390, 844}, 3, {47, 0, 34, 0}},    {"320x568", {320, 568}, 2, kHomeButtonInsets},
      {"375x667", {375, 667}, 2, kHomeButtonInsets}, {"414x736", {414, 736}, 3, kHomeButtonInsets},
      {"375x812", {375, 812}, 3, {44, 0, 34, 0}},    {"414x896", {414, 896}, 3, {44, 0, 34, 0}},
      {"428x926", {428, 926}, 3, {47, 0, 34, 0}},    {"393x852", {393, 852}, 3, {59, 0, 34, 0}},
      {"430x932", {430, 932}, 3, {59, 0, 34, 0}},
  };
  return known;
}

std::optional<ScreenModel> Screen::modelForSize(Size size) {
  for (const auto& model : models()) {
    if (model.size == size) return model;
  }
  return std::nullopt;
}

std::optional<ScreenModel> Screen::parse(std::string_view spec) {
  for (const auto& model : models()) {
    if (model.name == spec) return model;
  }
  // Resolved by size, so "se" yields the 375x667 entry with its home-button insets.
  if (spec == "se") return modelForSize({375, 667});
  // The first entry, 390x844 at scale 3, is the default shape.
  if (spec == "default") return models().front();

  std::optional<double> scale;
  // The scale is split off before the size, e.g. "375x667@3" leaves scale 3 and spec "375x667".
  if (auto at = spec.find('@'); at != std::string_view::npos) {
    scale = parseNumber(spec.substr(at + 1));
    if (!scale || *scale < 1 || *scale > kLargestScale) return std::nullopt;
    spec = spec.substr(0, at);
  }
  auto x = spec.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  auto width = parseNumber(spec.substr(0, x));
  auto height = parseNumber(spec.substr(x + 1));
  if (!width || !height || *width < 1 || *height < 1 || *width > kLargestSide ||
      *height > kLargestSide) {
    return std::nullopt;
  }
  Size size{*width, *height};
  ScreenModel model =
      modelForSize(size).value_or(ScreenModel{sizeName(size), size, 2, kHomeButtonInsets});
  if (scale) model.scale = *scale;
  return model;
}

void Screen::configure(Size size, double scale) {
  size_ = size;
  scale_ = scale;
  // Pictures are looked up for the density of the screen the app draws on.
  if (this == &main()) Image::setResourceScale(scale);
  auto model = modelForSize(size);
  // Insets depend on the size alone, so a known size at an unusual scale still gets its notch
  // insets.
  safeAreaInsets_ = model ? model->safeAreaInsets : kHomeButtonInsets;
}

std::optional<std::string> Screen::configure(std::string_view spec) {
  auto model = parse(spec);
  if (!model) {
    return "unknown screen size \"" + std::string(spec) +
           "\" (use a known size such as 390x844, or WxH[@scale])";
  }
  configure(model->size, model->scale);
  return std::nullopt;
}

}  // namespace kit
