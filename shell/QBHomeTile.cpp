/*
 * Builds each home tile's title, subtitle, image and editor scene from the stores at the moment of
 * the call, and sizes the tiles for a screen width. read picks the content by item. size lays out
 * the caller tile at full width, the ringtone and message tiles side by side at half width, and
 * the remaining tiles at full width. editorSceneFor tells which editor a tap opens right now.
 */
#include "shell/QBHomeTile.h"

#include <array>

#include "kit/foundation/Preferences.h"
#include "kit/foundation/Strings.h"
#include "model/QBContact.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBTheme.h"
#include "model/QBVideoMessage.h"
#include "model/QBVoiceMessage.h"

namespace {

constexpr double kSideMargins = 20;  // 10 points on each side
constexpr double kInteritemGap = 5;  // between the two half-width tiles
constexpr double kCallerHeight = 176;
constexpr double kTileHeight = 120;
constexpr const char* kDefaultRingtoneName = "Opening";

std::string localized(const char* key) { return kit::Strings::main().localized(key); }

std::string ringtoneName() {
  // The stored name as it stands, even when its imported file is gone.
  return kit::Preferences::standard().string(QBKeys::toneName).value_or(kDefaultRingtoneName);
}

std::string behaviorTitle() {
  static constexpr std::array<const char*, 3> kTitles = {"t_show_wallpaper", "t_back_to_begin",
                                                         "t_go_home"};
  const auto stored = kit::Preferences::standard().integer(QBKeys::behaviorCallEnd);
  // The app writes only 0-2; anything else reads as the first choice rather than crash.
  const auto index = stored >= 0 && stored < 3 ? static_cast<std::size_t>(stored) : 0;
  return localized(kTitles[index]);
}

QBHomeTile messageTile() {
  const bool video = QBTheme::current().isVideo();
  // The message tile follows the current call style: a video style shows and opens the video
  // message, and any other style the voice message.
  if (video) {
    return {localized("t_video_message"), QBVideoMessage::current().title(),
            kit::Image::named("ic_video_message"), "QBVideoMessageCVC"};
  }
  return {localized("t_voice_message"), QBVoiceMessage::current().title(),
          kit::Image::named("ic_vm"), "QBVoiceMessageTVC"};
}

}  // namespace

QBHomeTile QBHomeTile::read(int item) {
  switch (item) {
    case caller:
      return {localized("t_caller"), QBContact::name(), QBContact::photo(), "QBCallerTVC"};
    case ringtone:
      return {localized("t_ringtone"), ringtoneName(), kit::Image::named("ic_ringtone"),
              "QBRingtoneTVC"};
    case message:
      return messageTile();
    case theme:
      return {localized("t_theme"), QBTheme::current().fullTitle(),
              kit::Image::named("ic_palette"), "QBThemesCVC"};
    // Anything past theme, the behavior item and any out-of-range item included, reads as the
    // behaviour tile.
    default:
      return {localized("t_behavior_custom"), behaviorTitle(),
              kit::Image::named("ic_behavior"), "QBBehaviorTVC"};
  }
}

kit::Size QBHomeTile::size(int item, double screenWidth) {
  const double fullWidth = screenWidth - kSideMargins;
  switch (item) {
    case caller:
      return {fullWidth, kCallerHeight};
    case ringtone:
    case message:
      // Two half-width tiles share a row with the gap between them. On a 375-point screen the full
      // width is 355, so each tile is 355 / 2 - 2.5 = 175 points wide.
      return {fullWidth / 2 - kInteritemGap / 2, kTileHeight};
    default:
      return {fullWidth, kTileHeight};
  }
}

std::string QBHomeTile::editorSceneFor(int item) {
  // Both paths give the same scene as read(item). The message tile's scene depends only on the
  // call style at this moment.
  if (item == message) return messageTile().editorScene;
  return read(item).editorScene;
}
