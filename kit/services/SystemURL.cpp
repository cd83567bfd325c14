#include "kit/services/SystemURL.h"

#include <map>

#include "kit/foundation/Console.h"

namespace kit {

namespace {

std::map<std::string, SystemURL::Handler>& handlers() {
  static std::map<std::string, SystemURL::Handler> table;
  return table;
}

int opened = 0;

}  // namespace

bool SystemURL::open(const std::string& url) {
  const auto colon = url.find(':');
  const auto found =
      colon == std::string::npos ? handlers().end() : handlers().find(url.substr(0, colon));
  if (found == handlers().end() || !found->second) {
    console::log("URL: nothing opens " + url);
    return false;
  }
  ++opened;
  auto handler = found->second;  // may replace itself
  handler(url);
  return true;
}

void SystemURL::setHandler(const std::string& scheme, Handler handler) {
  if (handler) {
    handlers()[scheme] = std::move(handler);
  } else {
    handlers().erase(scheme);
  }
}

int SystemURL::openedCount() {
  return opened;
}

}  // namespace kit
