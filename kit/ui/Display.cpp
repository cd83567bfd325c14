#include "kit/ui/Display.h"

#include <atomic>

namespace kit {

namespace {
// Atomic so that a stray mark from another thread is never torn; the UI marks it from
// the main thread only.
std::atomic<bool> dirty{true};
}  // namespace

void Display::markDirty() {
  dirty.store(true, std::memory_order_relaxed);
}

bool Display::isDirty() {
  return dirty.load(std::memory_order_relaxed);
}

void Display::clear() {
  dirty.store(false, std::memory_order_relaxed);
}

}  // namespace kit
