/*
 * Keeps a process-wide table from scheme to handler. open and canOpen look up the text before a
 * URL's first colon, and open counts each URL it hands to a handler.
 */
#include "kit/services/SystemURL.h"

#include <map>

#include "kit/foundation/Console.h"

namespace kit {

namespace {

std::map<std::string, SystemURL::Handler>& handlers() {
  // A function-local static, so the table exists at first use even from other static initializers.
  static std::map<std::string, SystemURL::Handler> table;
  return table;
}

int opened = 0;

std::map<std::string, SystemURL::Handler>::iterator handlerFor(const std::string& url) {
  const auto colon = url.find(':');
  return colon == std::string::npos ? handlers().end() : handlers().find(url.substr(0, colon));
}

}  // namespace

bool SystemURL::canOpen(const std::string& url) {
  const auto found = handlerFor(url);
  return found != handlers().end() && found->second;
}

bool SystemURL::open(const std::string& url) {
  const auto found = handlerFor(url);
  if (found == handlers().end() || !found->second) {
    console::log("URL: nothing opens " + url);
    return false;
  }
  // Counted before the handler runs.
  ++opened;
  // The copy keeps the function alive even if the handler calls setHandler for its own scheme and
  // overwrites or erases the map entry while running.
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
