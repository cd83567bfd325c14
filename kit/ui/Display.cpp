#include "kit/ui/Display.h"

#include <atomic>

namespace kit {

namespace {
// Atomic so that a stray mark from another thread is never torn; the UI marks it from
// the main thread only.
std::atomic<bool> frameRequested{true};
std::atomic<bool> wholeScreen{true};
}  // namespace

void Display::requestFrame() {
  frameRequested.store(true, std::memory_order_relaxed);
}

void Display::markDirty() {
  wholeScreen.store(true, std::memory_order_relaxed);
  frameRequested.store(true, std::memory_order_relaxed);
}

bool Display::isDirty() {
  return frameRequested.load(std::memory_order_relaxed);
}

bool Display::isWholeScreenDirty() {
  return wholeScreen.load(std::memory_order_relaxed);
}

void Display::clear() {
  frameRequested.store(false, std::memory_order_relaxed);
  wholeScreen.store(false, std::memory_order_relaxed);
}

}  // namespace kit
