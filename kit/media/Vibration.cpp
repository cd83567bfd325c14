/*
 * Finds the first event device that supports rumble, uploads one rumble effect to it, and plays
 * that effect on each vibrate call. The search runs only once, on the first device or vibrate
 * call, and both of those hold mutex_ while they search and use the result. The chosen descriptor
 * stays open until destruction, so the uploaded effect remains usable.
 */
#include "kit/media/Vibration.h"

#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <system_error>
#include <vector>

#include "kit/foundation/Console.h"
#include "kit/media/AudioEventLog.h"

namespace kit::media {
namespace {

constexpr std::uint16_t kBuzzMilliseconds = 400;
constexpr std::size_t kLongBits = sizeof(unsigned long) * CHAR_BIT;

bool hasRumble(int descriptor) {
  // EVIOCGBIT fills one bit per force-feedback feature, packed into unsigned longs; with 64-bit
  // longs, FF_RUMBLE (0x50) is bit 16 of word 1.
  std::array<unsigned long, FF_MAX / kLongBits + 1> features{};
  if (ioctl(descriptor, EVIOCGBIT(EV_FF, sizeof(features)), features.data()) < 0) return false;
  return (features[FF_RUMBLE / kLongBits] >> (FF_RUMBLE % kLongBits)) & 1UL;
}

std::vector<std::filesystem::path> eventDevices(const std::filesystem::path& directory) {
  std::vector<std::filesystem::path> found;
  std::error_code code;
  for (std::filesystem::directory_iterator it(directory, code), end; !code && it != end;
       it.increment(code)) {
    // Sorted as text, so event10 comes before event2; the first rumble device in this order is the
    // one used.
    if (it->path().filename().string().rfind("event", 0) == 0) found.push_back(it->path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

Vibration::Vibration(std::filesystem::path inputDirectory)
    : inputDirectory_(std::move(inputDirectory)) {}

Vibration::~Vibration() {
  if (descriptor_ >= 0) close(descriptor_);
}

Vibration& Vibration::shared() {
  static Vibration vibration;
  return vibration;
}

std::optional<std::filesystem::path> Vibration::device() {
  std::lock_guard lock(mutex_);
  findDevice();
  if (descriptor_ < 0) return std::nullopt;
  return devicePath_;
}

void Vibration::findDevice() {
  if (searched_) return;
  // Set first, so that a search which finds nothing is not repeated.
  searched_ = true;
  for (const auto& path : eventDevices(inputDirectory_)) {
    const int descriptor = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) continue;
    if (hasRumble(descriptor) && uploadEffect(descriptor)) {
      descriptor_ = descriptor;
      devicePath_ = path;
      return;
    }
    // Not a usable motor, so its descriptor is closed.
    close(descriptor);
  }
}

bool Vibration::uploadEffect(int descriptor) {
  ff_effect effect{};
  effect.type = FF_RUMBLE;
  // An id of -1 asks the kernel for a new effect id, which it writes back into effect.id.
  effect.id = -1;
  // Measured out of 0xFFFF, this is about 75% strength for the strong motor and 50% for the weak
  // one.
  effect.u.rumble.strong_magnitude = 0xC000;
  effect.u.rumble.weak_magnitude = 0x8000;
  effect.replay.length = kBuzzMilliseconds;
  if (ioctl(descriptor, EVIOCSFF, &effect) < 0) return false;
  effectId_ = effect.id;
  return true;
}

bool Vibration::play() {
  input_event event{};
  event.type = EV_FF;
  event.code = static_cast<std::uint16_t>(effectId_);
  // The value is the play count, so the effect starts once.
  event.value = 1;
  // A short or failed write counts as no buzz.
  return write(descriptor_, &event, sizeof(event)) == static_cast<ssize_t>(sizeof(event));
}

bool Vibration::vibrate() {
  std::lock_guard lock(mutex_);
  findDevice();
  const bool buzzed = descriptor_ >= 0 && play();
  AudioEventLog::shared().record(
      "vibrate", {{"device", buzzed ? nlohmann::json(devicePath_.string()) : nlohmann::json()}});
  if (!buzzed) console::debug("vibrate");
  return buzzed;
}

void vibrate() {
  Vibration::shared().vibrate();
}

}  // namespace kit::media
