#pragma once
// The catalogue of call styles. The raw value is what the preferences store keeps, so
// the numbering is a stored format and must not change.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "kit/graphics/Image.h"

class QBTheme {
 public:
  // `default_` carries an underscore only because "default" is a C++ keyword.
  enum Case : int {
    default_ = 0,
    faceTime = 1,
    viberAudio = 2,
    viberVideo = 3,
    messengerAudio = 4,
    messengerVideo = 5,
    whatsAppAudio = 6,
    whatsAppVideo = 7,
    telegramAudio = 8,
    telegramVideo = 9,
    zoomAudio = 10,
    zoomVideo = 11,
  };

  constexpr QBTheme(Case value) : value_(value) {}  // NOLINT: a case converts implicitly

  /// The style with raw value `raw`; nothing outside 0-11.
  static std::optional<QBTheme> fromRawValue(std::int64_t raw);
  /// All twelve styles in raw-value order.
  static std::array<QBTheme, 12> allCases();

  /// 0-11.
  int rawValue() const { return value_; }
  /// The case.
  Case value() const { return value_; }
  /// The service name, or the localized "t_default" for the default style.
  std::string title() const;
  /// The title with the localized kind word in parentheses ("WhatsApp (Video)").
  std::string fullTitle() const;
  /// The video styles: odd raw values.
  bool isVideo() const;
  /// The service audio styles: even raw values 2-10 (not the default style).
  bool isAudio() const;
  /// The identifier of the scene that presents the style's call screen.
  std::string storyboardId() const;
  /// The banner resource name (the default style's depends on the plain look).
  std::string bannerName() const;
  /// The banner picture.
  kit::Image banner() const;
  /// "ic_pad_facetime" for video styles, "ic_microphone" for the others.
  std::string kindIconName() const;

  /// The selected style; the default style when absent or out of range.
  static QBTheme current();
  /// Stores the style, synchronizes and posts didChangeNotification (always, even unchanged).
  static void setCurrent(QBTheme theme);
  /// "com.zembra.quibo3.theme.current.didchange".
  static const std::string& didChangeNotification();

  bool operator==(const QBTheme&) const = default;

 private:
  Case value_;
};

template <>
struct std::hash<QBTheme> {
  std::size_t operator()(const QBTheme& theme) const noexcept {
    return std::hash<int>()(theme.rawValue());
  }
};
