#include "editors/QBViewWallpaper.h"

#include <algorithm>
#include <memory>

#include "kit/ui/Screen.h"

void QBViewWallpaper::awakeFromNib() {
  // The buttons live inside this view, so they never outlive it; still, a handler may
  // reset the closures, hence the weak handle.
  std::weak_ptr<View> weak = weak_from_this();
  auto call = [weak](bool edit) {
    auto self = std::static_pointer_cast<QBViewWallpaper>(weak.lock());
    if (self) edit ? self->onButtonEdit() : self->onButtonReset();
  };
  if (auto change = buttonChange.lock()) {
    change->addAction(kit::ControlEvent::touchUpInside, [call](kit::Control&) { call(true); });
  }
  if (auto reset = buttonReset.lock()) {
    reset->addAction(kit::ControlEvent::touchUpInside, [call](kit::Control&) { call(false); });
  }
}

void QBViewWallpaper::onButtonEdit() {
  auto action = actionEdit;  // the closure may replace itself
  if (action) action(*this);
}

void QBViewWallpaper::onButtonReset() {
  auto action = actionReset;
  if (action) action(*this);
}

void QBViewWallpaper::layoutSubviews() {
  kit::View::layoutSubviews();
  const kit::Rect area = bounds();
  const double width = area.width();
  if (auto caption = label.lock()) caption->setFrame(kit::Rect::make(0, 0, width, kCaptionHeight));
  double bottom = area.height();
  for (const auto& outlet : {buttonReset, buttonChange}) {
    if (auto button = outlet.lock()) {
      bottom -= kButtonHeight;
      button->setFrame(kit::Rect::make(0, bottom, width, kButtonHeight));
    }
  }
  // The preview has the screen's proportions, as large as the space between allows.
  const double top = kCaptionHeight + kGap;
  const double available = std::max(0.0, bottom - kGap - top);
  const kit::Size screen = kit::Screen::main().bounds().size;
  const double aspect = screen.height > 0 ? screen.width / screen.height : 0.5;
  const double previewWidth = std::min(width, available * aspect);
  const double previewHeight = aspect > 0 ? previewWidth / aspect : available;
  if (auto image = imageView.lock()) {
    image->setFrame(kit::Rect::make((width - previewWidth) / 2, top, previewWidth, previewHeight));
  }
}
