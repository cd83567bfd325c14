#pragma once
// The outlets a controller's scene must wire, checked once when the scene is built.
//
// Outlets are weak references to the scene's views. A misspelt or forgotten one would
// otherwise show nothing and fail nothing, so each controller declares its outlets
// in a `declareOutlets(OutletCheck&) const` member: `require` for the ones its code uses
// unconditionally, `optional` for the ones a scene may leave out. checkOutlets() stops the
// app with a message naming the scene and every missing outlet; after it, code uses the
// required outlets directly.

#include <string>
#include <utility>
#include <vector>

#include "kit/ui/View.h"

namespace kit {

class OutletCheck {
 public:
  explicit OutletCheck(std::string scene) : scene_(std::move(scene)) {}

  /// An outlet the scene must wire.
  template <class T>
  OutletCheck& require(const char* name, const Outlet<T>& outlet) {
    if (outlet.expired()) missing_.emplace_back(name);
    std::erase(optional_, name);  // a subclass's scene may require what its base allows out
    return *this;
  }
  /// An outlet the scene may leave out; its users skip it when missing.
  template <class T>
  OutletCheck& optional(const char* name, const Outlet<T>& outlet) {
    (void)outlet;
    optional_.emplace_back(name);
    return *this;
  }

  const std::string& scene() const { return scene_; }
  /// The required outlets the scene left unwired, in declaration order.
  const std::vector<std::string>& missing() const { return missing_; }
  /// The outlets declared optional and not required since.
  const std::vector<std::string>& optionalOutlets() const { return optional_; }
  /// "scene QBCallVC lacks the outlet labelCaller" (or "the outlets a, b"); empty when
  /// nothing is missing.
  std::string failure() const;
  /// Stops the app with failure() when a required outlet is missing.
  void enforce() const;

 private:
  std::string scene_;
  std::vector<std::string> missing_;
  std::vector<std::string> optional_;
};

/// Checks `controller`'s declared outlets once its scene `scene` is built; a missing
/// required one is a packaging fault that stops the app with OutletCheck::failure().
template <class Controller>
void checkOutlets(const Controller& controller, const std::string& scene) {
  OutletCheck check(scene);
  controller.declareOutlets(check);
  check.enforce();
}

}  // namespace kit
