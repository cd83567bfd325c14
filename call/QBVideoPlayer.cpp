#include "call/QBVideoPlayer.h"

#include <string>
#include <variant>

#include "kit/foundation/Console.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Preferences.h"
#include "kit/ui/Screen.h"
#include "model/QBPreferenceKeys.h"
#include "model/QBVideoMessage.h"

QBVideoPlayer& QBVideoPlayer::shared() {
  static QBVideoPlayer instance;
  return instance;
}

std::shared_ptr<kit::media::VideoItem> QBVideoPlayer::currentItem() const {
  const auto url = QBVideoMessage::current().url();
  auto opened = kit::media::VideoItem::open(url);
  if (auto* error = std::get_if<std::string>(&opened)) {
    kit::console::log("Video message \"" + url.filename().string() + "\": " + *error);
    return nullptr;
  }
  return std::get<std::shared_ptr<kit::media::VideoItem>>(opened);
}

void QBVideoPlayer::play() {
  avPlayer = kit::media::VideoPlayer::create();
  avPlayer->setVolume(1.0f);
  if (!avPlayerLayer) {
    avPlayerLayer = std::make_shared<kit::VideoLayerView>(kit::Screen::main().bounds());
    avPlayerLayer->setGravity(kit::VideoGravity::aspectFill);
  }
  avPlayer->setSink(avPlayerLayer);
  avPlayer->replaceItem(currentItem());
  observeEnd();
  avPlayer->play();
}

void QBVideoPlayer::observeEnd() {
  // Only the end of the player in use counts: a stopped or replaced one is forgotten.
  std::weak_ptr<kit::media::VideoPlayer> weak = avPlayer;
  avPlayer->setEndHandler([weak](bool successfully) {
    auto& shared = QBVideoPlayer::shared();
    if (weak.lock() == shared.avPlayer) shared.playerItemDidReachEnd(successfully);
  });
}

void QBVideoPlayer::stop() {
  if (avPlayer) {
    avPlayer->pause();
    avPlayer = nullptr;
  }
  if (avPlayerLayer) {
    avPlayerLayer->removeFromSuperview();
    avPlayerLayer = nullptr;
  }
}

void QBVideoPlayer::playerItemDidReachEnd(bool successfully) {
  if (!avPlayer) return;
  if (!successfully) {
    // A message damaged part-way: it holds its last picture, as an unplayable one shows
    // none, and the call goes on until the user hangs up.
    kit::console::log("Video message stopped: the rest of it could not be decoded");
    return;
  }
  const auto behavior = kit::Preferences::standard().integer(QBKeys::behaviorVideoEnd);
  if (behavior == static_cast<std::int64_t>(QBVideoEndBehavior::endCall)) {
    kit::NotificationCenter::defaultCenter().post(QBNotifications::shouldEndCall);
  } else if (behavior == static_cast<std::int64_t>(QBVideoEndBehavior::playAgain)) {
    avPlayer->replaceItem(currentItem());
    avPlayer->play();
  }
  // Any other value is never written by the app: the message holds its last frame.
}
