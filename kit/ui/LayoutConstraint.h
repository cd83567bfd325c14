#pragma once
// A layout constant a scene's layout code reads (a leading offset, a button size).
// Changing the constant marks the owning view for layout; laying out inside an
// animation animates the resulting frames.

#include <memory>

namespace kit {

class View;

class LayoutConstraint {
 public:
  /// A constant that lays out `owner` (usually the scene's root view) when it changes.
  LayoutConstraint(std::weak_ptr<View> owner, double constant);
  double constant() const { return constant_; }
  void setConstant(double constant);

 private:
  std::weak_ptr<View> owner_;
  double constant_;
};

}  // namespace kit
