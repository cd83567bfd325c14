#pragma once
// The backend for scripts, tests and the headless demo: the main run loop on a virtual
// clock, frames drawn offscreen at the screen's scale, input injected by calls. Time moves
// only through advance() (and the input helpers, which take a little virtual time), so a
// run is the same on every machine. Frames are drawn on demand (frame(), screenshot()),
// never per tick: an animation costs nothing until someone looks at it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/backend/Backend.h"
#include "kit/foundation/Clock.h"
#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"

namespace kit {

class HeadlessBackend : public Backend {
 public:
  /// How long a scripted tap holds the finger down.
  static constexpr double kTapDuration = 0.05;
  /// The gap between the two taps of a double tap.
  static constexpr double kDoubleTapGap = 0.1;
  /// One frame of virtual time (drags move in these steps).
  static constexpr double kFrameInterval = 1.0 / 60;

  /// Resets the main run loop onto a fresh virtual clock and opens a window.
  HeadlessBackend();
  ~HeadlessBackend() override;

  Window& window() override { return *window_; }
  /// Plays virtual time forward until quit() or until nothing is left to run (at most
  /// runLimit() seconds); returns the exit status.
  int run() override;
  void quit(int status = 0) override;
  std::string name() const override { return "headless"; }
  /// The backend's own clipboard, empty at first; text fields copy to and paste from it.
  std::optional<std::string> clipboardText() const override { return clipboard_; }
  void setClipboardText(const std::string& text) override { clipboard_ = text; }

  /// True once quit() was called.
  bool quitRequested() const { return quitRequested_; }
  /// The status given to quit().
  int exitStatus() const { return exitStatus_; }
  /// True while the app asks for the display to stay awake (kit::IdleInhibitor); a real
  /// screen would neither blank nor lock meanwhile.
  bool keepsDisplayAwake() const { return keepsDisplayAwake_; }
  /// One change of that wish, at a virtual time.
  struct DisplayAwakeChange {
    double time;
    bool awake;
  };
  /// Every change of the wish since the backend started, oldest first.
  const std::vector<DisplayAwakeChange>& displayAwakeChanges() const {
    return displayAwakeChanges_;
  }
  /// The most virtual time run() plays before it gives up.
  double runLimit() const { return runLimit_; }
  void setRunLimit(double seconds) { runLimit_ = seconds; }

  // time
  /// Moves virtual time forward, running every timer, delayed call and completion due.
  void advance(double seconds);
  /// Like advance(), but first lets up to `seconds` of real time pass while nothing has
  /// arrived from other threads, so work they post (a URL another process handed over)
  /// runs on the way. For waits on the world outside; everything else stays virtual.
  void advanceWithRealTime(double seconds);
  /// The run loop's virtual time in seconds.
  double now() const;

  // frames
  /// Draws a frame into the offscreen canvas if the window needs one; true when it drew.
  bool renderFrame();
  /// How many frames have been drawn.
  int framesDrawn() const { return framesDrawn_; }
  /// The screen as it looks now (draws a frame first if one is needed).
  Image frame();
  /// Writes frame() as a PNG (folders created, written atomically); the error text on failure.
  std::optional<std::string> screenshot(const std::filesystem::path& path);

  // input, in window points
  /// One raw touch event.
  void touch(TouchPhase phase, Point location, int touchId = 0);
  /// Down, kTapDuration of virtual time, up.
  void tap(Point location);
  /// Two taps kDoubleTapGap apart.
  void doubleTap(Point location);
  /// Down at `from`, moves frame by frame to `to` over `seconds`, up at `to`.
  void drag(Point from, Point to, double seconds);
  /// Down, held for `seconds`, up.
  void longPress(Point location, double seconds);
  /// Text typed on the keyboard.
  void typeText(const std::string& utf8);
  /// One named key (KeyNames.h: "return", "shift+left", "ctrl+c").
  void pressKey(const std::string& keyName);
  /// Files dropped onto the window.
  void dropFiles(const std::vector<std::string>& paths);

 private:
  Canvas& canvas();

  std::shared_ptr<VirtualClock> clock_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Canvas> canvas_;
  Size canvasSize_;
  double canvasScale_ = 0;
  int framesDrawn_ = 0;
  bool quitRequested_ = false;
  int exitStatus_ = 0;
  double runLimit_ = 3600;
  std::optional<std::string> clipboard_;
  bool keepsDisplayAwake_ = false;
  std::vector<DisplayAwakeChange> displayAwakeChanges_;
};

}  // namespace kit
