/*
 * Builds the launch screen by hand. Unlike the scenes that go through scene::finish, it makes a
 * white root the size of the main screen, adds the glyph, name and spinner, lays them out as a
 * centred column and hands the root straight to the controller with setView.
 */
#include "storyboard/QBInitialVCScene.h"

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "shell/QBColors.h"
#include "storyboard/SceneRegistration.h"

namespace {

using kit::Rect;

constexpr double kGlyphSize = 96;
constexpr double kNameHeight = 40;
constexpr double kGap = 16;

std::shared_ptr<kit::ImageView> makeGlyph() {
  auto glyph = kit::make<kit::ImageView>(kit::Image::named("ic_phone"));
  glyph->setContentMode(kit::ContentMode::aspectFit);
  glyph->setRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
  glyph->setTintColor(qb::accentGreen());
  return glyph;
}

std::shared_ptr<kit::Label> makeName() {
  auto name = kit::make<kit::Label>("Quibo");
  name->setFont(kit::Font::system(30, kit::FontWeight::bold));
  name->setTextColor(kit::Color::black());
  name->setTextAlignment(kit::TextAlignment::center);
  return name;
}

void layOut(kit::View& root, kit::View& glyph, kit::View& name, kit::View& spinner) {
  const auto size = root.bounds().size;
  // The column is glyph, gap, name, centred vertically. On a 375 × 667 root, top = (667 − 96 − 16
  // − 40) / 2 = 257.5, the glyph's x is (375 − 96) / 2 = 139.5 and the name starts at y 369.5.
  const double top = (size.height - kGlyphSize - kGap - kNameHeight) / 2;
  glyph.setFrame(Rect::make((size.width - kGlyphSize) / 2, top, kGlyphSize, kGlyphSize));
  name.setFrame(Rect::make(0, top + kGlyphSize + kGap, size.width, kNameHeight));
  // The spinner keeps its own fitting size and is centred across, 32 points below the name's
  // bottom edge, which puts it at y 441.5 in the example above.
  const auto spinnerSize = spinner.sizeThatFits(size);
  spinner.setFrame(Rect::make((size.width - spinnerSize.width) / 2,
                              name.frame().maxY() + 2 * kGap, spinnerSize.width,
                              spinnerSize.height));
}

}  // namespace

void QBInitialVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBInitialVCScene>(storyboard);
}

std::shared_ptr<QBInitialVC> QBInitialVCScene::build() {
  auto controller = std::make_shared<QBInitialVC>();
  auto root = kit::make<kit::View>(kit::Screen::main().bounds());
  root->setName("QBInitialVC");
  root->setBackgroundColor(kit::Color::whiteColor());
  auto glyph = makeGlyph();
  auto name = makeName();
  auto spinner = kit::make<kit::ActivityIndicatorView>(kit::ActivityIndicatorStyle::large);
  spinner->setName("activityIndicator");
  root->addSubview(glyph);
  root->addSubview(name);
  root->addSubview(spinner);
  // The handler holds the three views weakly and lays out nothing unless all three still exist.
  root->setLayoutHandler([weakGlyph = std::weak_ptr<kit::View>(glyph),
                          weakName = std::weak_ptr<kit::View>(name),
                          weakSpinner = std::weak_ptr<kit::View>(spinner)](kit::View& view) {
    auto g = weakGlyph.lock();
    auto n = weakName.lock();
    auto s = weakSpinner.lock();
    if (g && n && s) layOut(view, *g, *n, *s);
  });
  controller->activityIndicator = spinner;
  controller->setView(root);
  return controller;
}
