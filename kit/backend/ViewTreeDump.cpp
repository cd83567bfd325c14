/*
 * Builds the JSON picture of the view tree and answers the visibility lookups that scripts use.
 * dump(Window&) lays out, dumps the root view recursively, and adds the top screen's summary and
 * the alerts. dump(View&) writes each view's common fields, then label, button or image content,
 * table rows, and finally its children in subview order. A view counts as visible only when it is
 * in a window and no view from it up to the root is hidden or has alpha below 0.01. findVisible
 * and findBarButton both lay out the window before searching.
 */
#include "kit/backend/ViewTreeDump.h"

#include <algorithm>
#include <cmath>

#include "kit/backend/ScreenContentDump.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

// Views this transparent are skipped by hit tests; they count as invisible.
constexpr double kInvisibleAlpha = 0.01;

// Two decimals are plenty for points and keep the dumps readable and stable.
double rounded(double value) {
  // Rounds for output only: 10.006 becomes round(1000.6) / 100 = 10.01.
  return std::round(value * 100) / 100;
}

void addContent(const View& view, nlohmann::json& node) {
  // The kinds are tried in order and only the first match adds fields; any other view gets no
  // "text" or "image" key.
  if (const auto* label = dynamic_cast<const Label*>(&view)) {
    node["text"] = label->text();
  } else if (const auto* button = dynamic_cast<const Button*>(&view)) {
    node["text"] = button->currentTitle();
    // The "image" key is left out when the button has no current image or that image has no
    // resource name.
    if (auto image = button->currentImage(); image && !image->resourceName().empty()) {
      node["image"] = image->resourceName();
    }
  } else if (const auto* imageView = dynamic_cast<const ImageView*>(&view)) {
    if (auto name = imageView->resourceName(); !name.empty()) node["image"] = name;
  }
}

View* findVisibleIn(View& view, std::string_view name) {
  // Unlike isVisible, this tests only the view's own flag and alpha, because the recursion never
  // reaches children of a hidden or transparent view. The first match in pre-order wins.
  if (view.isHidden() || view.alpha() < kInvisibleAlpha) return nullptr;
  if (view.name() == name) return &view;
  for (const auto& child : view.subviews()) {
    if (View* found = findVisibleIn(*child, name)) return found;
  }
  return nullptr;
}

nlohmann::json labelOrNull(const std::optional<std::string>& label) {
  // A missing bar label becomes JSON null rather than an absent key, so every navigation summary
  // has the same keys.
  return label ? nlohmann::json(*label) : nlohmann::json(nullptr);
}

// The screen on top: its class, and the bar it shows when it is in a navigation stack.
nlohmann::json controllerSummary(Window& window) {
  ViewController* shown = visibleViewController(window);
  // With no view controller on screen, the window dump's "controller" field is JSON null.
  if (!shown) return nullptr;
  nlohmann::json summary = {{"class", shown->className()}};
  if (NavigationController* navigation = shown->navigationController()) {
    NavigationBar& bar = navigation->navigationBar();
    summary["navigation"] = {{"title", bar.title()},
                             {"hidden", navigation->isNavigationBarHidden()},
                             {"back", bar.backButton() != nullptr},
                             {"left", labelOrNull(bar.leftLabel())},
                             {"right", labelOrNull(bar.rightLabel())}};
  }
  // The "tab" key appears only when the screen sits inside a tab bar controller.
  if (TabBarController* tabs = shown->tabBarController()) summary["tab"] = tabs->selectedIndex();
  return summary;
}

}  // namespace

nlohmann::json ViewTreeDump::dump(Window& window) {
  window.layoutIfNeeded();
  nlohmann::json tree = dump(window.rootView());
  tree["controller"] = controllerSummary(window);
  tree["alerts"] = ScreenContentDump::alerts(window);
  return tree;
}

View* ViewTreeDump::findBarButton(Window& window, std::string_view side) {
  window.layoutIfNeeded();
  ViewController* shown = visibleViewController(window);
  // Gives nothing when no screen is shown, the screen has no navigation controller, or its bar is
  // hidden; NavigationBar::button resolves the side name.
  NavigationController* navigation = shown ? shown->navigationController() : nullptr;
  if (!navigation || navigation->isNavigationBarHidden()) return nullptr;
  return navigation->navigationBar().button(side);
}

nlohmann::json ViewTreeDump::dump(const View& view) {
  nlohmann::json node = {
      {"class", view.className()},
      {"name", view.name()},
      {"frame", frameJson(frameInWindow(view))},
      {"alpha", rounded(view.alpha())},
      {"hidden", view.isHidden()},
      {"visible", isVisible(view)},
  };
  addContent(view, node);
  // Only table views carry a "rows" key.
  if (const auto* table = dynamic_cast<const TableView*>(&view)) {
    node["rows"] = ScreenContentDump::tableRows(*table);
  }
  nlohmann::json children = nlohmann::json::array();
  for (const auto& child : view.subviews()) children.push_back(dump(*child));
  node["children"] = std::move(children);
  return node;
}

nlohmann::json ViewTreeDump::frameJson(const Rect& frame) {
  return {{"x", rounded(frame.minX())},
          {"y", rounded(frame.minY())},
          {"width", rounded(frame.width())},
          {"height", rounded(frame.height())}};
}

Rect ViewTreeDump::frameInWindow(const View& view) {
  const Rect bounds = view.bounds();
  const AffineTransform toWindow = view.transformToWindow();
  // All four corners are mapped because a rotating or scaling transform can move any corner to an
  // extreme. For example, a 10×20 bounds turned a quarter turn spans 20 wide and 10 high.
  const Point corners[] = {toWindow.apply({bounds.minX(), bounds.minY()}),
                           toWindow.apply({bounds.maxX(), bounds.minY()}),
                           toWindow.apply({bounds.minX(), bounds.maxY()}),
                           toWindow.apply({bounds.maxX(), bounds.maxY()})};
  double minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
  for (const Point& corner : corners) {
    minX = std::min(minX, corner.x);
    maxX = std::max(maxX, corner.x);
    minY = std::min(minY, corner.y);
    maxY = std::max(maxY, corner.y);
  }
  return Rect::make(minX, minY, maxX - minX, maxY - minY);
}

bool ViewTreeDump::isVisible(const View& view) {
  // A view not attached to a window is never visible, whatever its flags say.
  if (!view.window()) return false;
  for (const View* current = &view; current; current = current->superview()) {
    // Walks up to the root, so one hidden ancestor or an alpha below 0.01 anywhere in the chain
    // makes the view invisible.
    if (current->isHidden() || current->alpha() < kInvisibleAlpha) return false;
  }
  return true;
}

View* ViewTreeDump::findVisible(Window& window, std::string_view name) {
  window.layoutIfNeeded();
  return findVisibleIn(window.rootView(), name);
}

}  // namespace kit
