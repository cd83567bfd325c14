#pragma once
// What every scene builds with: views made in one pass (named after their outlet, styled,
// awake), placement helpers that say where a view goes instead of computing its frame,
// and the finishing step that gives the controller its root view and checks its outlets.
//
// A scene file builds its views with these factories, places them in a layout handler
// with these helpers, wires the controller's outlets and ends with `finish`. Nothing is
// left to wake afterwards: a factory returns a view that is ready.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "kit/graphics/Font.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/OutletCheck.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace scene {

// ---------------------------------------------------------------------------------------
// views

/// A view of type T made from `args`, named `name` (its outlet's name).
template <class T = kit::View, class... Args>
std::shared_ptr<T> named(const std::string& name, Args&&... args) {
  auto view = kit::make<T>(std::forward<Args>(args)...);
  view->setName(name);
  return view;
}

/// A one-line label in `font` and `color`, centred unless told otherwise.
std::shared_ptr<kit::Label> label(const std::string& name, kit::Font font, kit::Color color,
                                  kit::TextAlignment alignment = kit::TextAlignment::center);

/// A white glyph from the icon set, fitted to its frame (nothing drawn when the package
/// lacks the icon).
std::shared_ptr<kit::ImageView> glyph(const std::string& name, const std::string& icon);

/// A square button of side `side` showing the icon `icon` in white, inset by `inset`,
/// its content clipped (the caller rounds its corners and colours it).
std::shared_ptr<kit::Button> roundButton(const std::string& name, const std::string& icon,
                                         double side, double inset);

/// The root view of a scene: the screen's size, named after the scene identifier.
std::shared_ptr<kit::View> root(const std::string& identifier);

/// Adds `views` to `parent` in order (the last one on top).
void addSubviews(kit::View& parent, std::initializer_list<std::shared_ptr<kit::View>> views);

// ---------------------------------------------------------------------------------------
// placement (all in the parent's coordinates)

/// The insets of the safe area `root` must keep clear: its window's, or the screen's
/// before it is in one.
kit::EdgeInsets safeArea(const kit::View& root);

/// `size`, centred on `centre`.
kit::Rect centred(kit::Point centre, kit::Size size);

/// `size`, centred horizontally on `centreX`, its top at `top`.
kit::Rect centredAt(double centreX, double top, kit::Size size);

/// The full width of `parent`, from `top`, `height` tall.
kit::Rect fullWidth(const kit::View& parent, double top, double height);

/// One entry of a stack: the view and the size it gets.
struct Stacked {
  kit::View& view;
  kit::Size size;
};

/// Places `views` one under another from `top`, each centred on `centreX`, `spacing`
/// apart; returns the bottom of the last.
double stackCentred(double centreX, double top, double spacing,
                    std::initializer_list<Stacked> views);

// ---------------------------------------------------------------------------------------
// finishing

/// Gives `controller` its root view `root` and checks its declared outlets, naming the
/// scene `identifier` when one is missing (which stops the app).
template <class Controller>
void finish(Controller& controller, std::shared_ptr<kit::View> root,
            const std::string& identifier) {
  controller.setView(std::move(root));
  kit::checkOutlets(controller, identifier);
}

}  // namespace scene
