/*
 * Builds the shared addresses from build settings, and validates the store id each time it is
 * used, so a malformed id stops the app instead of forming an address.
 */
#include "shell/QBAppAddresses.h"

#include "BuildInfo.h"
#include "kit/foundation/Console.h"

namespace {

/// The store id, checked: an id that cannot form an address is a fault of the build.
std::string storeId() {
  const std::string id = build_info::kStoreId;
  if (!QBAppAddresses::isStoreId(id)) {
    kit::console::fatal("the build's store id \"" + id + "\" is not an AppStream id");
  }
  return id;
}

}  // namespace

std::string QBAppAddresses::storePage() {
  return build_info::kStorePagePrefix + storeId();
}

std::string QBAppAddresses::storeAppPage() {
  return "appstream://" + storeId();
}

std::string QBAppAddresses::privacyPolicy() {
  return build_info::kPrivacyPolicyURL;
}

std::string QBAppAddresses::developerPage() {
  return build_info::kDeveloperURL;
}

bool QBAppAddresses::isStoreId(std::string_view id) {
  if (id.empty() || id.front() == '.' || id.back() == '.') return false;
  char previous = 0;
  for (const char c : id) {
    const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
    // A word character passes, and a dot passes only after a non-dot: "io.github.quibo" is
    // accepted, "a..b" fails on the second dot, and the first check rejects ".a" and "a.".
    if (!word && !(c == '.' && previous != '.')) return false;
    previous = c;
  }
  return true;
}
