#include "call/QBPlayer.h"

#include <string>
#include <utility>
#include <variant>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Console.h"
#include "kit/media/AudioSession.h"

namespace {

// Voice recordings are saved as M4A by the recorder.
constexpr const char* kRecordFileType = "m4a";

}  // namespace

QBPlayer& QBPlayer::shared() {
  static QBPlayer instance;
  return instance;
}

bool QBPlayer::prepareAudioSession() {
  if (player && player->isPlaying()) player->stop();
  auto& session = kit::media::AudioSession::shared();
  auto error = session.setCategory(kit::media::AudioCategory::playback);
  if (!error) error = session.activate();
  if (error) {
    kit::console::log(*error);
    return false;
  }
  return true;
}

void QBPlayer::playRingtone(const QBRingtoneAsset& asset) {
  if (!prepareAudioSession()) return;
  if (asset.assetName) {
    const std::string extension = asset.extension.value_or("");
    auto bytes = kit::Bundle::main().data("sounds", *asset.assetName, extension);
    if (!bytes) {
      kit::console::fatal("the ringtone \"" + *asset.assetName + "\" is missing from the package");
    }
    std::optional<std::string> hint;
    if (!extension.empty()) hint = extension;
    start(kit::media::AudioPlayer::fromData(std::move(*bytes), hint, "asset:" + *asset.assetName));
  } else if (asset.url) {
    start(kit::media::AudioPlayer::fromFile(*asset.url));
  } else {
    // Never written by the app: a ringtone is either built in or imported.
    kit::console::log("The operation couldn\u2019t be completed. (The ringtone has no sound.)");
  }
}

void QBPlayer::playRecord(const QBRecord& record) {
  if (!prepareAudioSession()) return;
  if (record.isNone) return;
  start(kit::media::AudioPlayer::fromFile(record.filePath.value_or(""), kRecordFileType));
}

void QBPlayer::setSpeaker(bool on) {
  if (auto error = kit::media::AudioSession::shared().overrideOutputToSpeaker(on)) {
    kit::console::log("audioSession error: " + *error);
  }
}

void QBPlayer::audioPlayerDidFinishPlaying(kit::media::AudioPlayer&, bool) {
  // A copy: the hook may clear or replace itself (the call screen plays the ringtone again).
  if (auto hook = onStop) hook();
}

void QBPlayer::start(kit::media::AudioPlayer::Created created) {
  if (auto* error = std::get_if<std::string>(&created)) {
    kit::console::log(*error);
    return;
  }
  player = std::get<std::shared_ptr<kit::media::AudioPlayer>>(std::move(created));
  // The player belongs to us and we live for the whole process, so a plain reference is
  // safe; the player itself passes its callback through a weak reference.
  kit::media::AudioPlayer& started = *player;
  started.setFinishedHandler(
      [this, &started](bool successfully) { audioPlayerDidFinishPlaying(started, successfully); });
  started.play();
}
