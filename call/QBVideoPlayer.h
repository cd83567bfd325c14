#pragma once
// The app's one video message player: a call screen of a video style starts it when the
// call is answered, adds `avPlayerLayer` to its video view, and stops it when the call
// ends. At the end of the message it starts again from the first frame, or asks the call
// to end, by the video-end setting. Main thread only.
//
// A message that cannot be played (missing, damaged, no decoder) writes one console line
// and leaves the layer empty; it never ends, so the call goes on until the user hangs up.

#include <memory>

#include "kit/media/VideoPlayer.h"
#include "kit/ui/VideoLayerView.h"

class QBVideoPlayer {
 public:
  /// The one instance, created on first use.
  static QBVideoPlayer& shared();

  /// Starts the current video message from its beginning and makes sure `avPlayerLayer`
  /// exists (sized to the main screen's bounds, aspect-fill); the caller adds it to its
  /// video view.
  void play();
  /// Stops playback, takes the layer out of its view and forgets both. Nothing happens
  /// when nothing plays.
  void stop();
  /// The end of the current item: loop (video-end 0) or ask the call to end (1).
  void playerItemDidReachEnd(bool successfully);

  /// The player of the playback in progress; null while stopped.
  std::shared_ptr<kit::media::VideoPlayer> avPlayer;
  /// The view the player draws into; null while stopped.
  std::shared_ptr<kit::VideoLayerView> avPlayerLayer;

 private:
  std::shared_ptr<kit::media::VideoItem> currentItem() const;
  void observeEnd();
};
