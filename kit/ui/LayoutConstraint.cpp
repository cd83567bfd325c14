/*
 * Stores a layout constant and marks its owner for layout when the constant changes.
 */
#include "kit/ui/LayoutConstraint.h"

#include <utility>

#include "kit/ui/View.h"

namespace kit {

LayoutConstraint::LayoutConstraint(std::weak_ptr<View> owner, double constant)
    : owner_(std::move(owner)), constant_(constant) {}

void LayoutConstraint::setConstant(double constant) {
  if (constant == constant_) return;
  constant_ = constant;
  // Once the owner has been released, the new constant is still stored but no layout is requested.
  if (auto owner = owner_.lock()) owner->setNeedsLayout();
}

}  // namespace kit
