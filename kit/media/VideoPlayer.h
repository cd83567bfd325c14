#pragma once
// Plays one video file at a time into a frame sink (a VideoLayerView of the view tree):
// the picture is decoded on a worker thread (VideoDecoder), scaled once to the size the
// sink draws it at, and each frame is handed to the sink on the main run loop when it is
// due; the sound goes through the process's audio output (AudioPlayer).
//
// - Clock: playback time runs on the main run loop's clock from play(). When the item has
//   sound and the loop runs on the real clock, the picture follows the sound: whenever
//   the two differ by more than a frame or so, playback time is set to the sound's. In
//   virtual time (headless runs, tests) the recording output runs on the same clock, and
//   the frame on show at time t is exactly the frame due at t.
// - End: after the last frame's time has passed, the player holds the last frame and
//   posts the end handler to the main run loop (never for a paused, replaced or destroyed
//   player). A decoding error part-way ends the item too, with `successfully == false`.
// - Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Timer.h"
#include "kit/graphics/VideoFrameSink.h"
#include "kit/media/VideoItem.h"

namespace kit::media {

class VideoPlayer : public std::enable_shared_from_this<VideoPlayer> {
 public:
  /// Called on the main run loop when the item has played to its end.
  using EndHandler = std::function<void(bool successfully)>;

  static std::shared_ptr<VideoPlayer> create();
  ~VideoPlayer();
  VideoPlayer(const VideoPlayer&) = delete;
  VideoPlayer& operator=(const VideoPlayer&) = delete;

  /// The item played from now on, from its start (null for none); keeps playing or
  /// paused as before. The sink keeps the old picture until the new item's first frame.
  void replaceItem(std::shared_ptr<VideoItem> item);
  const std::shared_ptr<VideoItem>& item() const { return item_; }

  /// Starts or resumes playing (from the start again once the item has ended).
  void play();
  /// Stops playing and keeps the position and the picture.
  void pause();
  /// Goes back to the first frame (playing on if playing).
  void seekToStart();
  bool isPlaying() const { return playing_; }

  /// Playback time in seconds.
  double currentTime() const;
  /// The time of the frame on show, once one has been shown.
  std::optional<double> shownFrameTime() const { return shownFrameTime_; }

  /// Sound gain 0...1 (1 at creation).
  float volume() const { return volume_; }
  void setVolume(float volume);

  /// Where the frames go; held weakly, so the view tree decides how long the sink lives.
  void setSink(std::weak_ptr<VideoFrameSink> sink);
  void setEndHandler(EndHandler handler) { endHandler_ = std::move(handler); }

  struct Passkey {
    explicit Passkey() = default;
  };
  explicit VideoPlayer(Passkey) {}

 private:
  void tick();
  void presentDueFrames(double position);
  void scheduleTick(double delay);
  void updateTargetSize();
  void followSound();
  void reachEnd(bool successfully);
  void halt();
  void rewindItem();

  std::shared_ptr<VideoItem> item_;
  std::weak_ptr<VideoFrameSink> sink_;
  EndHandler endHandler_;
  Timer timer_;
  bool playing_ = false;
  bool atEnd_ = false;
  double anchorLoopTime_ = 0;  // run-loop time at which playback time was anchorPosition_
  double anchorPosition_ = 0;
  double pausedPosition_ = 0;
  std::optional<double> shownFrameTime_;
  std::optional<double> lastFrameTime_;  // of the current item
  float volume_ = 1.0f;
  std::uint64_t generation_ = 0;  // bumped by every play, pause, replace and seek
};

}  // namespace kit::media
