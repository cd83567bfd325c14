#pragma once
// A short buzz of the phone's vibration motor.
//
// The motor is a force-feedback input device (/dev/input/event*, EV_FF with FF_RUMBLE);
// the first one found is used for the life of the process with one uploaded 400 ms
// rumble effect. Every buzz is written to the audio event log; where there is no motor
// (desktops, headless) that is all that happens, plus a console line in debug builds.

#include <filesystem>
#include <mutex>
#include <optional>

namespace kit::media {

class Vibration {
 public:
  /// Looks for a motor among the event devices in `inputDirectory` (on first use).
  explicit Vibration(std::filesystem::path inputDirectory = "/dev/input");
  ~Vibration();
  Vibration(const Vibration&) = delete;
  Vibration& operator=(const Vibration&) = delete;

  /// The process's vibration motor.
  static Vibration& shared();

  /// Buzzes once; true when a motor buzzed.
  bool vibrate();
  /// The motor's event device, if there is one.
  std::optional<std::filesystem::path> device();

 private:
  void findDevice();
  bool uploadEffect(int descriptor);
  bool play();

  std::filesystem::path inputDirectory_;
  std::mutex mutex_;
  bool searched_ = false;
  int descriptor_ = -1;
  int effectId_ = -1;
  std::filesystem::path devicePath_;
};

/// Vibration::shared().vibrate(), the way the call screen asks for it.
void vibrate();

}  // namespace kit::media
