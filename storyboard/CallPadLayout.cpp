#include "storyboard/CallPadLayout.h"

#include <array>

#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/VisualEffectView.h"
#include "storyboard/SlideToControlScene.h"

namespace {

constexpr double kSide = CallPadLayout::kButtonSide;
/// Space between the button and its caption, and the caption's height (two lines).
constexpr double kCaptionGap = 6;
constexpr double kCaptionHeight = 36;
/// The caption may run a little wider than its button ("add call", "contacts").
constexpr double kCaptionOverhang = 12;
constexpr double kColumnGap = 28;
constexpr double kRowGap = 18;
constexpr double kCellHeight = kSide + kCaptionGap + kCaptionHeight;

/// The pad's buttons in reading order: name, icon.
constexpr std::array<std::pair<const char*, const char*>, 6> kButtons{{
    {"mute", "ic_pad_mute"},
    {"keypad", "ic_pad_keypad"},
    {"speaker", "ic_pad_speaker"},
    {"call", "ic_pad_add"},
    {"faceTime", "ic_pad_facetime"},
    {"contacts", "ic_pad_contacts"},
}};

/// Puts the six cells of `pad` in a 3 x 2 grid centred in its bounds.
void layOutGrid(kit::View& pad) {
  const kit::Size grid = CallPadLayout::padSize();
  const double left = (pad.bounds().width() - grid.width) / 2;
  const double top = (pad.bounds().height() - grid.height) / 2;
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    kit::View* cell = pad.findByName(kButtons[i].first);
    if (!cell) continue;
    const double column = static_cast<double>(i % 3);
    const double row = static_cast<double>(i / 3);
    cell->setFrame(kit::Rect::make(left + column * (kSide + kColumnGap),
                                   top + row * (kCellHeight + kRowGap), kSide, kCellHeight));
  }
}

}  // namespace

kit::Size CallPadLayout::padSize() {
  return {3 * kSide + 2 * kColumnGap, 2 * kCellHeight + kRowGap};
}

std::shared_ptr<QBViewPadButton> CallPadLayout::makePadButton(const std::string& name,
                                                              const std::string& iconName) {
  auto padButton = kit::make<QBViewPadButton>(kit::Rect::make(0, 0, kSide, kCellHeight));
  padButton->setName(name);

  // A light frosted disc; at the half opacity the button gives it, it reads as the
  // phone's translucent grey circle over the blurred wallpaper.
  auto disc = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::light);
  disc->setName("visualEffectView");
  disc->setFrame(kit::Rect::make(0, 0, kSide, kSide));
  padButton->addSubview(disc);

  auto button = kit::make<kit::Button>(kit::Rect::make(0, 0, kSide, kSide));
  button->setName("button");
  button->setImage(kit::Image::named(iconName));
  button->setImageRendersAsTemplate(true);
  padButton->addSubview(button);

  auto caption = kit::make<kit::Label>(kit::Rect::make(
      -kCaptionOverhang, kSide + kCaptionGap, kSide + 2 * kCaptionOverhang, kCaptionHeight));
  caption->setName("label");
  caption->setFont(kit::Font::system(14, kit::FontWeight::medium));
  caption->setTextColor(kit::Color::whiteColor());
  caption->setTextAlignment(kit::TextAlignment::center);
  padButton->addSubview(caption);

  padButton->visualEffectView = disc;
  padButton->button = button;
  padButton->label = caption;
  padButton->awakeFromNib();
  return padButton;
}

std::shared_ptr<QBViewPad> CallPadLayout::makePad(const kit::Rect& frame) {
  auto pad = kit::make<QBViewPad>(frame);
  pad->setName("viewPad");
  std::array<kit::Outlet<QBViewPadButton>*, 6> outlets{&pad->mute, &pad->keypad,   &pad->speaker,
                                                       &pad->call, &pad->faceTime, &pad->contacts};
  for (std::size_t i = 0; i < kButtons.size(); ++i) {
    auto padButton = makePadButton(kButtons[i].first, kButtons[i].second);
    *outlets[i] = padButton;
    pad->addSubview(padButton);
  }
  pad->setLayoutHandler(layOutGrid);
  pad->layoutIfNeeded();
  pad->awakeFromNib();
  return pad;
}

std::shared_ptr<QBViewSlideToAnswer> CallPadLayout::makeSlidePanel(const kit::Rect& frame) {
  SlideToControlScene::install();
  auto panel = kit::make<QBViewSlideToAnswer>(frame);
  panel->setName("viewSlide");
  panel->awakeFromNib();
  return panel;
}
