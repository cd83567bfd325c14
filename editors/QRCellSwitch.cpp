/*
 * Prepares a switch row once the scene has wired its outlets: the row takes no selection, the
 * switch is tinted, and each flip reaches onSwitch, which hands the new value to the delegate.
 */
#include "editors/QRCellSwitch.h"

#include "shell/QBColors.h"

QRCellSwitch::QRCellSwitch()
    : kit::TableViewCell(kit::TableViewCellStyle::defaultStyle, kReuseIdentifier) {}

void QRCellSwitch::awakeFromNib() {
  setSelectionStyle(kit::TableViewCellSelectionStyle::none);
  auto toggle = switcher.lock();
  // Without a wired switch the row is still unselectable but never reports a flip.
  if (!toggle) return;
  toggle->setOnTintColor(qb::accentGreen());
  // The switch lives in the cell, so it reaches the cell weakly.
  std::weak_ptr<QRCellSwitch> weak = self<QRCellSwitch>();
  toggle->addAction(kit::ControlEvent::valueChanged, [weak](kit::Control& control) {
    auto cell = weak.lock();
    auto* flipped = dynamic_cast<kit::Switch*>(&control);
    if (cell && flipped) cell->onSwitch(*flipped);
  });
}

void QRCellSwitch::onSwitch(kit::Switch& sender) {
  if (auto listener = delegate.lock()) listener->cellSwitchDidChange(*this, sender.isOn());
}
