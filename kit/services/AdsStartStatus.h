#pragma once
// What the advertising service's start reports: its state and a description for people.

#include <string>
#include <vector>

namespace kit {

struct AdsStartStatus {
  /// True when the service is ready (always, for the stand-in).
  bool ready = true;
  /// The test devices it was configured with.
  std::vector<std::string> testDeviceIdentifiers;

  /// One line for the console, e.g. "<AdsStartStatus: stand-in, ready, no network
  /// used, no ads shown, 0 test devices>".
  std::string description() const;
};

}  // namespace kit
