/*
 * Implements the scene helpers: factories that name, size and style views, and pure rectangle
 * helpers that compute frames in the parent's coordinates without touching any view.
 */
#include "storyboard/SceneKit.h"

#include <utility>

#include "kit/graphics/Image.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

namespace scene {

std::shared_ptr<kit::Label> label(const std::string& name, kit::Font font, kit::Color color,
                                  kit::TextAlignment alignment) {
  auto made = named<kit::Label>(name);
  made->setFont(std::move(font));
  made->setTextColor(color);
  made->setTextAlignment(alignment);
  return made;
}

std::shared_ptr<kit::ImageView> glyph(const std::string& name, const std::string& icon) {
  // With template rendering and a white tint the glyph draws white whatever the icon's own
  // colours.
  auto made = named<kit::ImageView>(name, kit::Image::resource(icon));
  made->setRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
  made->setTintColor(kit::Color::whiteColor());
  made->setContentMode(kit::ContentMode::aspectFit);
  return made;
}

std::shared_ptr<kit::Button> roundButton(const std::string& name, const std::string& icon,
                                         double side, double inset) {
  // The frame starts at the origin and callers move it; with side 32 and inset 6 the icon draws in
  // a 20-point square.
  auto made = named<kit::Button>(name, kit::Rect::make(0, 0, side, side));
  made->setImage(kit::Image::resource(icon));
  made->setImageRendersAsTemplate(true);
  made->setTintColor(kit::Color::whiteColor());
  made->setImageEdgeInsets(kit::EdgeInsets::all(inset));
  made->setClipsToBounds(true);
  return made;
}

std::shared_ptr<kit::View> root(const std::string& identifier) {
  return named<kit::View>(identifier, kit::Screen::main().bounds());
}

void addSubviews(kit::View& parent, std::initializer_list<std::shared_ptr<kit::View>> views) {
  for (const auto& view : views) parent.addSubview(view);
}

kit::EdgeInsets safeArea(const kit::View& root) {
  // Falls back to the screen's insets while the view is not yet in a window.
  if (auto* window = root.window()) return window->safeAreaInsets();
  return kit::Screen::main().safeAreaInsets();
}

// A centre of (100, 50) and a size of 40×20 give the rectangle (80, 40, 40, 20).
kit::Rect centred(kit::Point centre, kit::Size size) {
  return kit::Rect::make(centre.x - size.width / 2, centre.y - size.height / 2, size.width,
                         size.height);
}

kit::Rect centredAt(double centreX, double top, kit::Size size) {
  return kit::Rect::make(centreX - size.width / 2, top, size.width, size.height);
}

kit::Rect fullWidth(const kit::View& parent, double top, double height) {
  return kit::Rect::make(0, top, parent.bounds().width(), height);
}

// Spacing goes only between entries. From top 10 with heights 20 and 30 and spacing 8, the views
// span 10 to 30 and 38 to 68, and 68 is returned; an empty list returns top.
double stackCentred(double centreX, double top, double spacing,
                    std::initializer_list<Stacked> views) {
  double y = top;
  bool first = true;
  for (const auto& entry : views) {
    if (!first) y += spacing;
    first = false;
    entry.view.setFrame(centredAt(centreX, y, entry.size));
    y += entry.size.height;
  }
  return y;
}

}  // namespace scene
