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
/// A row pad's icons sit this share of the button's side in from each edge.
constexpr double kRowIconInsetFraction = 0.28;
/// A row pad's disc: white at this opacity (under the half opacity the button gives it).
constexpr double kRowDiscWhite = 0.35;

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

/// The pad's outlet for the button named `name`; null for a name the pad has no outlet for.
kit::Outlet<QBViewPadButton>* padOutlet(QBViewPad& pad, const std::string& name) {
  const std::pair<const char*, kit::Outlet<QBViewPadButton> QBViewPad::*> outlets[] = {
      {"mute", &QBViewPad::mute},
      {"keypad", &QBViewPad::keypad},
      {"speaker", &QBViewPad::speaker},
      {"call", &QBViewPad::call},
      {"faceTime", &QBViewPad::faceTime},
      {"contacts", &QBViewPad::contacts},
      {"switchCamera", &QBViewPad::switchCamera}};
  for (const auto& [outletName, member] : outlets) {
    if (name == outletName) return &(pad.*member);
  }
  return nullptr;
}

}  // namespace

kit::Size CallPadLayout::padSize() {
  return {3 * kSide + 2 * kColumnGap, 2 * kCellHeight + kRowGap};
}

std::shared_ptr<QBViewPadButton> CallPadLayout::makePadButton(const std::string& name,
                                                              const std::string& iconName,
                                                              double side) {
  const double cellHeight = side + kCaptionGap + kCaptionHeight;
  auto padButton = kit::make<QBViewPadButton>(kit::Rect::make(0, 0, side, cellHeight));
  padButton->setName(name);

  // A light frosted disc; at the half opacity the button gives it, it reads as the
  // phone's translucent grey circle over the blurred wallpaper.
  auto disc = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::light);
  disc->setName("visualEffectView");
  disc->setFrame(kit::Rect::make(0, 0, side, side));
  padButton->addSubview(disc);

  auto button = kit::make<kit::Button>(kit::Rect::make(0, 0, side, side));
  button->setName("button");
  button->setImage(kit::Image::named(iconName));
  button->setImageRendersAsTemplate(true);
  padButton->addSubview(button);

  auto caption = kit::make<kit::Label>(kit::Rect::make(
      -kCaptionOverhang, side + kCaptionGap, side + 2 * kCaptionOverhang, kCaptionHeight));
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

void CallPadLayout::captionRow(QBViewPad& pad, const std::vector<RowCaption>& captions,
                               kit::Font font, const kit::Rect& frame) {
  for (const auto& [name, text] : captions) {
    auto* outlet = padOutlet(pad, name);
    auto padButton = outlet ? outlet->lock() : nullptr;
    auto caption = padButton ? padButton->label.lock() : nullptr;
    if (!caption) continue;
    caption->setHidden(false);
    caption->setNumberOfLines(1);
    caption->setFont(font);
    caption->setText(text);
    caption->setFrame(frame);
  }
}

std::shared_ptr<QBViewPad> CallPadLayout::makeRowPad(const kit::Rect& frame,
                                                     const std::vector<RowSlot>& slots,
                                                     double side) {
  auto pad = kit::make<QBViewPad>(frame);
  pad->setName("viewPad");
  std::vector<std::string> order;
  for (const auto& slot : slots) {
    order.push_back(slot.name);
    if (slot.name.empty()) continue;
    auto* outlet = padOutlet(*pad, slot.name);
    if (!outlet) continue;
    auto padButton = makePadButton(slot.name, slot.icon, side);
    if (auto caption = padButton->label.lock()) caption->setHidden(true);
    // The icon keeps the share of the button it has on the phone's larger pad.
    if (auto button = padButton->button.lock()) {
      button->setImageEdgeInsets(kit::EdgeInsets::all(side * kRowIconInsetFraction));
    }
    // The messengers' buttons are flat translucent circles on their own pane: no blur of
    // what lies under them (which, over a playing video, would be redone every frame).
    if (auto disc = padButton->visualEffectView.lock()) {
      disc->setEffect(std::nullopt);
      disc->setBackgroundColor(kit::Color::white(1.0, kRowDiscWhite));
    }
    *outlet = padButton;
    pad->addSubview(padButton);
  }
  pad->setLayoutHandler([order, side](kit::View& view) {
    const double share = view.bounds().width() / static_cast<double>(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      kit::View* cell = order[i].empty() ? nullptr : view.findByName(order[i]);
      if (!cell) continue;
      const double centreX = share * (static_cast<double>(i) + 0.5);
      cell->setFrame(kit::Rect::make(centreX - side / 2, (view.bounds().height() - side) / 2, side,
                                     cell->bounds().height()));
    }
  });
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
