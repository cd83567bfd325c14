#pragma once
// The Telegram audio call. It rings like the phone's own screen over the call wallpaper,
// with a grey status line after the service icon naming the service. On answering the
// wallpaper cross-fades to Telegram's background, the icon turns into a dimmed white
// signal icon and the decline button grows into the large hang-up button under the
// centre anchor; a second after the answer a line of four random emoji builds up one by
// one (the key the two ends compare).
//
// After a hang-up of an answered call, once the base has dimmed the call's lines and
// buttons, the ended look takes over: the row and the hang-up button give way to a panel
// of five rating stars and a wide close button. A star or the close button runs the
// call-end behaviour at once; untouched, it runs at its usual moment.
//
// Like every themed call screen it overrides only viewDidLoad() and updateState(), both
// after the base.

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "call/QBCallVC.h"

class QBCallTelegramAudioVC : public QBCallVC {
 public:
  std::string className() const override { return "QBCallTelegramAudioVC"; }

  /// The emoji the key line draws from: the first 241 scalars of the pictographs block.
  static constexpr char32_t kFirstEmoji = 0x1F300;
  static constexpr char32_t kLastEmoji = 0x1F3F0;
  /// The scalars of that range that are text symbols rather than emoji (no colour glyph
  /// in the emoji font); the line never shows them.
  static constexpr std::array<char32_t, 7> kPlainSymbols = {0x1F322, 0x1F323, 0x1F394, 0x1F395,
                                                            0x1F398, 0x1F39C, 0x1F39D};
  static bool isPlainSymbol(char32_t scalar);
  /// The hang-up button's side once answered, in points.
  static constexpr double kHangUpSize = 74;

  /// How long after the hang-up the ended look starts: when the base's dimming is done.
  static constexpr double kEndedLookAfter = 0.15;

  // outlets
  kit::Outlet<kit::Label> labelEmojis;
  /// The rating panel: its title and the star buttons (named "buttonStar1" to "buttonStar5"),
  /// left to right.
  kit::Outlet<kit::View> viewRating;
  kit::Outlet<kit::Label> labelRateCall;
  kit::Outlet<kit::Button> buttonClose;

  void declareOutlets(kit::OutletCheck& check) const override;
  void viewDidLoad() override;
  void updateState() override;

 private:
  void applyWaiting();
  void applyCalling();
  void applyConnecting();
  void growHangUpUnderAnchor();
  void scheduleEmojiLine();
  void showFirstEmoji();
  void appendEmoji();
  void wireEndedLook();
  void showEndedLook();
  /// The user gave `stars` stars: they fill up to the one tapped, and the call ends.
  void rate(std::size_t stars);
  std::vector<std::shared_ptr<kit::Button>> stars() const;

  // The emoji steps; a hang-up leaves them running, they end with the screen.
  std::array<kit::Timer, 4> emojiSteps_;
  // Only a call that was answered ends on Telegram's own screen; a declined ring was the
  // phone's.
  bool answered_ = false;
  kit::Timer endedLookDelay_;
};
