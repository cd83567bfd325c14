/*
 * Styles the listed button outlets of a pad. forEachButton resolves each member pointer against
 * the pad and skips outlets whose view is gone. The two public helpers pass it a change: image
 * insets on the inner button and, for circular buttons, a corner radius of half the disc's width.
 */
#include "call/PadButtonStyle.h"

#include "kit/ui/Button.h"
#include "kit/ui/VisualEffectView.h"

namespace {

template <class Change>
void forEachButton(QBViewPad& pad, std::initializer_list<PadButtonMember> buttons,
                   const Change& change) {
  for (const auto member : buttons) {
    if (auto padButton = (pad.*member).lock()) change(*padButton);
  }
}

}  // namespace

void setPadImageInsets(QBViewPad& pad, double inset,
                       std::initializer_list<PadButtonMember> buttons) {
  forEachButton(pad, buttons, [inset](QBViewPadButton& padButton) {
    if (auto button = padButton.button.lock()) {
      button->setImageEdgeInsets(kit::EdgeInsets::all(inset));
    }
  });
}

void makePadButtonsCircular(QBViewPad& pad, double inset,
                            std::initializer_list<PadButtonMember> buttons) {
  setPadImageInsets(pad, inset, buttons);
  forEachButton(pad, buttons, [](QBViewPadButton& padButton) {
    if (auto disc = padButton.visualEffectView.lock()) {
      // A disc 60 wide gets radius 30, so it reads as a circle only when its height matches its
      // width.
      disc->layer().setCornerRadius(disc->bounds().width() / 2);
    }
  });
}
