/*
 * Sets up a style card once its outlets are wired and keeps its mark in step with the current
 * style. awakeFromNib styles the views and registers for the style-change notification. configure
 * fills the title, banner and kind icon from theme. The colours come only from isCurrent through
 * updateMarks, and currentThemeDidChange recomputes isCurrent on each notification.
 */
#include "editors/QBCellTheme.h"

#include "shell/QBColors.h"

void QBCellTheme::awakeFromNib() {
  auto card = viewContainer.lock();
  if (card) {
    // Lets the shadow view run its own setup before it is rounded and unclipped here.
    card->awakeFromNib();
    card->layer().setCornerRadius(kCornerRadius);
    card->setClipsToBounds(false);
  }
  if (auto text = viewText.lock()) text->layer().setCornerRadius(kCornerRadius);
  if (auto picture = imageView.lock()) {
    picture->layer().setCornerRadius(kCornerRadius);
    picture->setClipsToBounds(true);
    picture->setContentMode(kit::ContentMode::aspectFill);
  }
  if (auto title = labelTitle.lock()) title->setAdjustsFontSizeToFitWidth(true);
  // The card's shadow reaches past the cell's bounds.
  contentView().setClipsToBounds(false);
  setClipsToBounds(false);

  std::weak_ptr<QBCellTheme> weak = self<QBCellTheme>();
  // The observer and its block hold only a weak pointer, so registering never keeps a card alive,
  // and a card that is gone ignores the notification.
  kit::NotificationCenter::defaultCenter().addObserver(QBTheme::didChangeNotification(), weak,
                                                       [weak] {
                                                         if (auto cell = weak.lock())
                                                           cell->currentThemeDidChange();
                                                       });
}

void QBCellTheme::currentThemeDidChange() {
  // Read afresh: an absent or out-of-range stored value counts as the default style.
  isCurrent = theme && *theme == QBTheme::current();
  updateMarks();
}

void QBCellTheme::configure(const kit::Image& banner) {
  // A card without a theme is left as it was.
  if (!theme) return;
  if (auto title = labelTitle.lock()) title->setText(theme->title());
  if (auto picture = imageView.lock()) picture->setImage(banner);
  if (auto type = imageViewType.lock()) {
    type->setImage(kit::Image::named(theme->kindIconName()));
    type->setRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
  }
}

void QBCellTheme::updateMarks() {
  const kit::Color shadow = isCurrent ? qb::accentGreen() : kit::Color::darkGray();
  const kit::Color ink = isCurrent ? qb::accentGreen() : kit::Color::black();
  if (auto card = viewContainer.lock()) card->layer().setShadowColor(shadow);
  if (auto title = labelTitle.lock()) title->setTextColor(ink);
  if (auto type = imageViewType.lock()) type->setTintColor(ink);
}
