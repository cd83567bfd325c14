#pragma once
// The advertising service, as a stand-in: it keeps the configuration an app hands it
// (the test-device identifiers) and answers start() like a real one, but it uses no
// network, loads nothing and shows no ads. Its status description says so.
//
// start()'s completion arrives on the service's own thread, as an outside package's
// would; the app moves it to the main queue itself.

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kit/services/AdsStartStatus.h"

namespace kit {

class Preferences;

class AdsService {
 public:
  /// Whether start() answers (tests use kNever for a package that never replies).
  enum class Answer { kAnswers, kNever };

  AdsService() = default;
  ~AdsService();
  AdsService(const AdsService&) = delete;
  AdsService& operator=(const AdsService&) = delete;

  /// The process's service.
  static AdsService& shared();

  /// The devices that would get test ads.
  void setTestDeviceIdentifiers(std::vector<std::string> identifiers);
  const std::vector<std::string>& testDeviceIdentifiers() const { return testDevices_; }
  /// Reads the identifiers from a setting holding them separated by commas (blanks around
  /// them ignored); an absent setting gives none.
  static std::vector<std::string> testDeviceIdentifiersFromSetting(Preferences& preferences,
                                                                   const std::string& key);

  /// Starts the service; `completion` runs once, on another thread, with the status.
  void start(std::function<void(const AdsStartStatus&)> completion);
  /// Makes later starts answer or stay silent.
  void setAnswer(Answer answer) { answer_ = answer; }

 private:
  std::vector<std::string> testDevices_;
  Answer answer_ = Answer::kAnswers;
  std::mutex mutex_;
  std::vector<std::thread> answering_;  // joined when the service goes
};

}  // namespace kit
