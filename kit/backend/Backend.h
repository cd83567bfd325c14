#pragma once
// What the app runs on: a backend owns the window, feeds it input and turns the main run
// loop, drawing a frame whenever the window needs one. SdlBackend shows a real window on
// the real clock; HeadlessBackend draws offscreen in virtual time for scripts and tests.
// Everything above the backend is identical in both.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Window.h"

namespace kit {

class Backend {
 public:
  virtual ~Backend() = default;

  /// The window the app puts its screens into.
  virtual Window& window() = 0;
  /// Turns the run loop and draws frames until quit(); returns the exit status.
  virtual int run() = 0;
  /// Makes run() return `status` after the current turn.
  virtual void quit(int status = 0) = 0;
  /// "sdl" or "headless" (for the console and the about box).
  virtual std::string name() const = 0;

  /// The clipboard's text, if it holds any.
  virtual std::optional<std::string> clipboardText() const = 0;
  /// Puts text on the clipboard.
  virtual void setClipboardText(const std::string& text) = 0;
  /// Called with the paths of files dropped onto the window.
  void setFileDropHandler(std::function<void(const std::vector<std::string>&)> handler) {
    fileDropHandler_ = std::move(handler);
  }

 protected:
  /// Hands dropped files to the handler, if one is set.
  void deliverDroppedFiles(const std::vector<std::string>& paths) {
    if (auto handler = fileDropHandler_) handler(paths);
  }

 private:
  std::function<void(const std::vector<std::string>&)> fileDropHandler_;
};

}  // namespace kit
