#pragma once
// The backend for a desktop or phone: a real SDL2 window shaped like the phone screen.
//
// - The window opens at the screen's size in points (shrunk to fit the display), is
//   resizable and HiDPI aware: frames are drawn at the drawable's pixel size, letterboxed
//   when the window's shape differs from the screen's.
// - The run loop is on the real clock. Each turn waits in SDL_WaitEventTimeout until the
//   next run-loop entry (or the next frame while something animates), so an idle app
//   uses no CPU; work queued from other threads wakes the wait with an SDL user event.
// - Mouse and fingers become window touches in points; keys (KeyNames.h), typed text and
//   the input method's composition go to the window and its first responder. Text input
//   is on only while a text field or text view has the focus; kit::Clipboard is SDL's.
// - A frame is drawn and uploaded (one streaming texture) only when the window needs one,
//   at the rate the running animations ask for; only its damaged rectangles are uploaded
//   and, on the software renderer, copied to the window.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/backend/Backend.h"
#include "kit/graphics/Canvas.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace kit {

class Responder;

struct SdlOptions {
  std::string title = "Quibo";
  bool fullscreen = false;
};

class SdlBackend : public Backend {
  struct PassKey {};  // only open() constructs

 public:
  /// Frames per second while something animates (at most: animations may ask for fewer).
  static constexpr double kFrameRate = 60;
  /// A frame due this share of an interval early is drawn now rather than after a wait.
  static constexpr double kEarlyFrameShare = 0.9;

  /// Opens the window; nothing (with the reason in `error` and one console line) when
  /// there is no display or SDL cannot start.
  static std::unique_ptr<SdlBackend> open(const SdlOptions& options = {},
                                          std::string* error = nullptr);
  explicit SdlBackend(PassKey) {}
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  Window& window() override { return *window_; }
  int run() override;
  /// Safe from any thread.
  void quit(int status = 0) override;
  std::string name() const override { return "sdl"; }
  std::optional<std::string> clipboardText() const override;
  void setClipboardText(const std::string& text) override;

  /// One turn: waits at most `maxWait` seconds for input or due work, handles it, and
  /// draws a frame if one is needed. False once quit() was called.
  bool runOnce(double maxWait);
  /// How many frames were drawn and shown.
  int framesPresented() const { return framesPresented_; }
  /// The native window (for tests and platform glue).
  SDL_Window* sdlWindow() const { return sdlWindow_; }
  /// A point in SDL window coordinates converted to screen points (letterbox removed).
  Point toPoints(double windowX, double windowY) const;
  /// A point in screen points converted to SDL window coordinates (toPoints reversed).
  Point toWindowCoordinates(Point points) const;

 private:
  std::optional<std::string> create(const SdlOptions& options);
  /// The clipboard and the focus observer (text input only while a text editor has the
  /// focus), installed while the window exists.
  void installPlatformHooks();
  void removePlatformHooks();
  void updateTextInput(Responder* responder);
  void handleEvent(const SDL_Event& event);
  void handleWindowEvent(const SDL_Event& event);
  void handleMouse(const SDL_Event& event);
  void handleFinger(const SDL_Event& event);
  void handleKey(const SDL_Event& event);
  /// Seconds to wait before the next turn has work.
  double nextWait(double maxWait) const;
  /// Seconds between frames at the rate the running animations ask for.
  static double frameInterval();
  /// True when a frame should be drawn now: one is needed and the last is a frame ago.
  bool frameDue() const;
  /// Draws and shows a frame when the window needs one (or the surface was lost).
  void presentIfNeeded();
  /// Recomputes the drawable size, the letterbox and the canvas after a resize.
  void updateGeometry();
  /// Puts the rectangles the window drew again into the texture.
  bool uploadFrame();
  /// Copies the texture into the window (what the present shows): all of it, letterbox
  /// cleared, or only the last frame's damaged rectangles.
  void copyWholeFrame();
  void copyDamage();
  /// Shows what was copied: only the damaged rectangles where the renderer draws into the
  /// window's own surface (software), else the whole window.
  void present(bool wholeFrame);

  SDL_Window* sdlWindow_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Canvas> canvas_;
  std::uint32_t wakeEventType_ = 0;
  int drawableWidth_ = 0, drawableHeight_ = 0;  // pixels
  double pixelsPerPoint_ = 1;
  double offsetX_ = 0, offsetY_ = 0;  // letterbox, in pixels
  double lastFrameTime_ = -1;
  bool mouseDown_ = false;
  bool keepsWindowPixels_ = false;  // the renderer's target survives a present
  bool needsPresent_ = true;        // the window's surface must be shown again (exposed, resized)
  int framesPresented_ = 0;
  std::atomic<bool> quit_{false};
  std::atomic<int> exitStatus_{0};
  std::vector<std::string> droppedFiles_;
};

}  // namespace kit
