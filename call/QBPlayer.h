#pragma once
// The app's one audio player: a ringtone while a call rings (and as a picker preview), a
// voice recording once a call is answered (and as a preview), and the loudspeaker or
// receiver switch of the in-call pad.
//
// One sound at a time: each play stops the current sound first. There is no looping; the
// call screen repeats a ringtone by playing it again from `onStop`, which is called each
// time a sound reaches its end (never when it is stopped by hand) and stays installed
// until a caller clears it. Failures are written to the console and otherwise ignored.
// Main thread only.

#include <functional>
#include <memory>

#include "kit/media/AudioPlayer.h"
#include "model/QBRecord.h"
#include "model/QBRingtoneAsset.h"

class QBPlayer {
 public:
  /// The one instance, created on first use.
  static QBPlayer& shared();

  /// Plays `asset` once from the start: a built-in sound of the package, or an imported file.
  void playRingtone(const QBRingtoneAsset& asset);
  /// Plays the voice recording once from the start (nothing for the none entry).
  void playRecord(const QBRecord& record);
  /// Loudspeaker (true) or receiver (false) for what plays now and later.
  void setSpeaker(bool on);

  /// The end-of-sound delegate call: runs `onStop` whatever the success.
  void audioPlayerDidFinishPlaying(kit::media::AudioPlayer& finished, bool successfully);

  /// The player of the most recent successful play, kept after it finished or stopped.
  /// Stop a sound with: if (player && player->isPlaying()) player->stop();
  std::shared_ptr<kit::media::AudioPlayer> player;
  /// Called each time `player` reaches the end of its sound.
  std::function<void()> onStop;

 private:
  bool prepareAudioSession();
  void start(kit::media::AudioPlayer::Created created);
};
