/*
 * Keeps the test-device identifiers an app configures and answers start() by running the
 * completion on a new thread with a ready status; the threads are kept until the service is
 * destroyed, which joins them all. The identifiers can also be read from a comma-separated
 * preference string.
 */
#include "kit/services/AdsService.h"

#include "kit/foundation/Preferences.h"

namespace kit {

namespace {

std::string_view trimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Only spaces and tabs are trimmed; an all-blank piece gives an empty view, which the caller
  // drops.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string AdsStartStatus::description() const {
  const std::size_t devices = testDeviceIdentifiers.size();
  return std::string("<AdsStartStatus: stand-in, ") + (ready ? "ready" : "not ready") +
         ", no network used, no ads shown, " + std::to_string(devices) + " test device" +
         (devices == 1 ? "" : "s") + ">";
}

AdsService::~AdsService() {
  // Joined outside the lock: a completion may itself call start().
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    threads.swap(answering_);
  }
  for (auto& thread : threads) thread.join();
}

AdsService& AdsService::shared() {
  static AdsService service;
  return service;
}

void AdsService::setTestDeviceIdentifiers(std::vector<std::string> identifiers) {
  testDevices_ = std::move(identifiers);
}

std::vector<std::string> AdsService::testDeviceIdentifiersFromSetting(Preferences& preferences,
                                                                      const std::string& key) {
  std::vector<std::string> identifiers;
  const std::string list = preferences.string(key).value_or("");
  std::string_view rest = list;
  // For " a, ,b " this yields "a" and "b": the blank middle piece is skipped, and a trailing comma
  // leaves nothing to loop over.
  while (!rest.empty()) {
    const auto comma = rest.find(',');
    const std::string_view identifier = trimBlanks(rest.substr(0, comma));
    if (!identifier.empty()) identifiers.emplace_back(identifier);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return identifiers;
}

void AdsService::start(std::function<void(const AdsStartStatus&)> completion) {
  // With Answer::kNever or an empty completion no thread is made, so the caller never hears back.
  if (answer_ == Answer::kNever || !completion) return;
  AdsStartStatus status{true, testDevices_};
  std::lock_guard lock(mutex_);
  answering_.emplace_back([completion = std::move(completion), status = std::move(status)] {
    completion(status);
  });
}

}  // namespace kit
