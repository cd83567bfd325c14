/*
 * Keeps the clipboard text in one static state: reads and writes go to the installed provider when
 * it has both functions, otherwise to an in-memory string.
 */
#include "kit/ui/Clipboard.h"

#include <utility>

namespace kit {

namespace {

// Main thread only, like the rest of the UI.
struct ClipboardState {
  std::optional<std::string> memory;
  Clipboard::Provider provider;
};

ClipboardState& state() {
  static ClipboardState clipboard;
  return clipboard;
}

}  // namespace

std::optional<std::string> Clipboard::text() {
  ClipboardState& clipboard = state();
  if (clipboard.provider.read) return clipboard.provider.read();
  return clipboard.memory;
}

void Clipboard::setText(const std::string& text) {
  ClipboardState& clipboard = state();
  if (clipboard.provider.write) {
    clipboard.provider.write(text);
    return;
  }
  clipboard.memory = text;
}

void Clipboard::setProvider(Provider provider) {
  ClipboardState& clipboard = state();
  // A provider missing either function is dropped, so a backend read never pairs with an in-memory
  // write.
  if (!provider.read || !provider.write) provider = {};
  clipboard.provider = std::move(provider);
}

}  // namespace kit
