#pragma once
// The system clipboard's text. The kit keeps it in memory until a backend installs the
// real one (SDL_SetClipboardText / SDL_GetClipboardText), so text editing works the same
// headless, in tests and in a window.

#include <functional>
#include <optional>
#include <string>

namespace kit {

class Clipboard {
 public:
  /// What a backend provides: read and write the system's clipboard text.
  struct Provider {
    std::function<std::optional<std::string>()> read;
    std::function<void(const std::string&)> write;
  };

  /// The text on the clipboard; nothing when it holds none.
  static std::optional<std::string> text();
  /// Puts `text` on the clipboard.
  static void setText(const std::string& text);
  /// Replaces where the clipboard lives; an empty provider returns to the in-memory one.
  static void setProvider(Provider provider);
};

}  // namespace kit
