/*
 * Joins the missing required outlet names into one message, singular or plural, and stops the app
 * with it when any are missing.
 */
#include "kit/ui/OutletCheck.h"

#include "kit/foundation/Console.h"

namespace kit {

std::string OutletCheck::failure() const {
  if (missing_.empty()) return {};
  std::string names;
  for (const auto& name : missing_) names += (names.empty() ? "" : ", ") + name;
  return "scene " + scene_ + " lacks the outlet" + (missing_.size() > 1 ? "s " : " ") + names;
}

void OutletCheck::enforce() const {
  if (!missing_.empty()) console::fatal(failure());
}

}  // namespace kit
