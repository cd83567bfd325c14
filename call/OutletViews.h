#pragma once
// Small helpers for a call screen's outlets: each use of an optional outlet skips a view
// the scene left out, and a required one (checked when the scene was built) is used
// directly. Shared by the base call screen and the themed ones.

#include <string>
#include <utility>

#include "kit/ui/Label.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/View.h"

namespace outlets {

/// Sets the alpha of an outlet's view, skipping a missing one.
template <class T>
void setAlpha(const kit::Outlet<T>& outlet, double alpha) {
  if (auto view = outlet.lock()) view->setAlpha(alpha);
}

/// Sets the same alpha on several outlets' views.
template <class... Outlets>
void setAlphas(double alpha, const Outlets&... outlets) {
  (setAlpha(outlets, alpha), ...);
}

/// Sets the text of a label outlet, skipping a missing one.
inline void setText(const kit::Outlet<kit::Label>& outlet, std::string text) {
  if (auto label = outlet.lock()) label->setText(std::move(text));
}

/// The view of an outlet the scene check made sure of.
template <class T>
T& required(const kit::Outlet<T>& outlet) {
  return *outlet.lock();
}

/// Runs `change` on an outlet's view, skipping a missing one.
template <class T, class Change>
void with(const kit::Outlet<T>& outlet, Change&& change) {
  if (auto view = outlet.lock()) std::forward<Change>(change)(*view);
}

}  // namespace outlets
