/*
 * Maps each of the twelve call styles, by raw value, to its service name, call scene identifier
 * and banner resource through kThemes, and answers video or audio from two bit masks. Every lookup
 * indexes kThemes by value_, so the row order of the table has to follow the Case numbering. The
 * selected style is kept as an integer in the preferences store: current() reads it back through
 * fromRawValue, and setCurrent() writes it, synchronizes and posts the change notification.
 */
#include "model/QBTheme.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBUglyUI.h"

namespace {

// One kThemes row; banner is the name bannerName() returns for every style except the default one
// under the plain look.
struct ThemeInfo {
  const char* service;  // fixed service name; nullptr for the default style
  const char* storyboardId;
  const char* banner;
};

// Row i belongs to raw value i, so kThemes[value_] is valid for the twelve cases 0-11 and for no
// other number.
constexpr std::array<ThemeInfo, 12> kThemes = {{
    {nullptr, "QBCallVC", "im_theme_banner_default"},
    {"FaceTime", "QBCallFaceTimeVideoVC", "im_theme_banner_facetime"},
    {"Viber", "QBCallViberAudioVC", "im_theme_banner_viber_a"},
    {"Viber", "QBCallViberVideoVC", "im_theme_banner_viber_v"},
    {"Messenger", "QBCallMessengerAudioVC", "im_theme_banner_messenger_a"},
    {"Messenger", "QBCallMessengerVideoVC", "im_theme_banner_messenger_v"},
    {"WhatsApp", "QBCallWhatsAppAudioVC", "im_theme_banner_whatsapp_a"},
    {"WhatsApp", "QBCallWhatsAppVideoVC", "im_theme_banner_whatsapp_v"},
    {"Telegram", "QBCallTelegramAudioVC", "im_theme_banner_telegram_a"},
    {"Telegram", "QBCallTelegramVideoVC", "im_theme_banner_telegram_v"},
    {"Zoom", "QBCallZoomAudioVC", "im_theme_banner_zoom_a"},
    {"Zoom", "QBCallZoomVideoVC", "im_theme_banner_zoom_v"},
}};

// Bit n set means raw value n is a video style: bits 1, 3, 5, 7, 9 and 11.
constexpr unsigned kVideoMask = 0xAAA;
// Bits 2, 4, 6, 8 and 10; bit 0 is clear in both masks, so the default style is neither video nor
// audio.
constexpr unsigned kAudioMask = 0x554;

}  // namespace

std::optional<QBTheme> QBTheme::fromRawValue(std::int64_t raw) {
  // Rejecting numbers outside 0-11 keeps kThemes indexing inside its rows; current() turns the
  // empty result into the default style.
  if (raw < 0 || raw > 11) return std::nullopt;
  return QBTheme(static_cast<Case>(raw));
}

std::array<QBTheme, 12> QBTheme::allCases() {
  return {default_,       faceTime,       viberAudio,    viberVideo,
          messengerAudio, messengerVideo, whatsAppAudio, whatsAppVideo,
          telegramAudio,  telegramVideo,  zoomAudio,     zoomVideo};
}

std::string QBTheme::title() const {
  const char* service = kThemes[value_].service;
  return service ? std::string(service) : kit::L("t_default");
}

std::string QBTheme::fullTitle() const {
  // The default style has no kind word; FaceTime, raw value 1 and odd, gives "FaceTime (" plus the
  // localized video word plus ")".
  if (value_ == default_) return kit::L("t_default");
  return title() + " (" + kit::L(isVideo() ? "t_video" : "t_audio") + ")";
}

bool QBTheme::isVideo() const {
  // For raw value 7, 0xAAA >> 7 is 21 (binary 10101), whose low bit is 1, so whatsAppVideo counts
  // as video.
  return (kVideoMask >> value_) & 1u;
}

bool QBTheme::isAudio() const {
  return (kAudioMask >> value_) & 1u;
}

std::string QBTheme::storyboardId() const {
  return kThemes[value_].storyboardId;
}

std::string QBTheme::bannerName() const {
  // The plain-look check runs on every call, so the default banner name changes once the cut-over
  // instant passes.
  if (value_ == default_ && QBUglyUI::isActive()) return "im_theme_banner_default_ugly";
  return kThemes[value_].banner;
}

kit::Image QBTheme::banner() const {
  return kit::Image::named(bannerName());
}

std::string QBTheme::kindIconName() const {
  return isVideo() ? "ic_pad_facetime" : "ic_microphone";
}

QBTheme QBTheme::current() {
  return fromRawValue(kit::Preferences::standard().integer(QBKeys::themeCurrent))
      .value_or(default_);
}

void QBTheme::setCurrent(QBTheme theme) {
  auto& store = kit::Preferences::standard();
  store.setInteger(QBKeys::themeCurrent, theme.rawValue());
  store.synchronize();
  kit::NotificationCenter::defaultCenter().post(didChangeNotification());
}

const std::string& QBTheme::didChangeNotification() {
  // Built once, on the first call, from the shared notification name; every caller gets a
  // reference to that one string.
  static const std::string name = QBNotifications::themeDidChange;
  return name;
}
