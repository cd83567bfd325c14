#include "call/QBViewPad.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "call/TextCase.h"
#include "kit/foundation/Strings.h"

namespace {

/// The localized text of `key` in lower case ("Add Call" -> "add call"), any script.
std::string lowercaseCaption(std::string_view key) {
  return lowercased(kit::L(key));
}

void setCaption(const kit::Outlet<QBViewPadButton>& padButton, const std::string& text) {
  auto button = padButton.lock();
  if (!button) return;
  if (auto caption = button->label.lock()) caption->setText(text);
}

/// Flips the button's toggle; the new state, or nothing when the button is missing.
std::optional<bool> toggle(const kit::Outlet<QBViewPadButton>& padButton) {
  auto button = padButton.lock();
  if (!button) return std::nullopt;
  button->setSelected(!button->isSelected());
  return button->isSelected();
}

}  // namespace

void QBViewPad::awakeFromNib() {
  setCaption(mute, lowercaseCaption("t_p_mute"));
  setCaption(keypad, lowercaseCaption("t_p_keypad"));
  setCaption(speaker, lowercaseCaption("t_p_speaker"));
  setCaption(call, lowercaseCaption("t_p_add_call"));
  setCaption(faceTime, "FaceTime");  // the service's own word, never translated
  setCaption(contacts, lowercaseCaption("t_p_contacts"));
  setCaption(switchCamera, lowercaseCaption("t_p_contacts"));

  installAction(mute, &QBViewPad::onMute);
  installAction(speaker, &QBViewPad::onSpeaker);
  installAction(switchCamera, &QBViewPad::onSwitch);
  installAction(faceTime, &QBViewPad::onCameraOn);
}

void QBViewPad::installAction(const kit::Outlet<QBViewPadButton>& padButton,
                              void (QBViewPad::*action)()) {
  auto owner = padButton.lock();
  auto button = owner ? owner->button.lock() : nullptr;
  if (!button) return;
  std::weak_ptr<QBViewPad> weakSelf = self<QBViewPad>();
  button->removeActions(kit::ControlEvent::touchUpInside);
  button->addAction(kit::ControlEvent::touchUpInside, [weakSelf, action](kit::Control&) {
    if (auto pad = weakSelf.lock()) ((*pad).*action)();
  });
}

void QBViewPad::onMute() {
  toggle(mute);
}

void QBViewPad::onSpeaker() {
  auto selected = toggle(speaker);
  // A copy: the closure may release this pad while it runs.
  if (auto report = onSpeakerSelection; selected && report) report(*selected);
}

void QBViewPad::onSwitch() {
  if (auto report = onCameraSwitch) report();
}

void QBViewPad::onCameraOn() {
  auto selected = toggle(faceTime);
  if (auto report = onCamera; selected && report) report(*selected);
}
