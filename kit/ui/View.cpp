/*
 * Implements the view tree: geometry kept as a centre, bounds and transform, from which the frame
 * and the coordinate conversions are derived, plus subview ownership and order and the layout and
 * redraw flags. The animatable setters share one pattern: return when the value is unchanged
 * unless the animation engine asks for a restart, tell the engine before storing the new model
 * value, then request a display frame. Layout marks travel up through descendantNeedsLayout_, so
 * layoutIfNeeded descends only into marked branches. Presentation getters ask the animation engine
 * only while animations_ is set.
 */
#include "kit/ui/View.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>

#include "kit/foundation/Console.h"
#include "kit/graphics/TransformedBounds.h"
#include "kit/ui/AnimationEngine.h"
#include "kit/ui/Display.h"
#include "kit/ui/GestureRecognizer.h"

namespace kit {

namespace {

/// A rectangle with a non-negative size (a negative width moves the origin instead).
Rect standardized(Rect rect) {
  // A negative extent is flipped so the rectangle covers the same area: x 50 with width -20
  // becomes x 30 with width 20.
  if (rect.size.width < 0) {
    rect.origin.x += rect.size.width;
    rect.size.width = -rect.size.width;
  }
  if (rect.size.height < 0) {
    rect.origin.y += rect.size.height;
    rect.size.height = -rect.size.height;
  }
  return rect;
}

/// Shares a change of the superview's length among the flexible parts of one axis
/// (leading margin, length, trailing margin) in proportion to their current sizes.
void resizeAxis(double& origin, double& length, double oldExtent, double newExtent,
                bool flexibleLead, bool flexibleLength, bool flexibleTrail) {
  // Example: origin 10 and length 100 in an old extent of 200 leave a trailing margin of 90;
  // growing to 300 with a flexible length and trailing margin shares 100 over 190, so the length
  // gains about 52.6 and the origin stays.
  double delta = newExtent - oldExtent;
  if (delta == 0) return;
  std::array<double, 3> parts = {origin, length, oldExtent - origin - length};
  std::array<bool, 3> flexible = {flexibleLead, flexibleLength, flexibleTrail};
  double total = 0;
  int count = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!flexible[i]) continue;
    // A negative part, a view sticking out of its superview, counts as zero; when all flexible
    // parts are zero the change is split evenly among them.
    total += std::max(0.0, parts[i]);
    ++count;
  }
  if (count == 0) return;
  auto share = [&](std::size_t i) {
    if (!flexible[i]) return 0.0;
    return total > 0 ? delta * std::max(0.0, parts[i]) / total : delta / count;
  };
  // Only the origin and length are stored; the trailing margin takes the rest implicitly.
  origin += share(0);
  length += share(1);
}

}  // namespace

namespace {
std::uint64_t nextSerial = 1;  // main thread only
}  // namespace

View::View() : serial_(nextSerial++) {
  AnimationEngine::prepare();
}

View::View(const Rect& frame) : View() {
  // A view made inside an animation block appears at its frame, it does not fly in.
  AnimationEngine::beginWithoutAnimation();
  setFrame(frame);
  AnimationEngine::end();
}

View::~View() {
  // Subviews and recognizers may outlive this view through other owners, so their back pointers
  // are cleared instead of being left pointing at a destroyed view.
  for (auto& subview : subviews_) subview->superview_ = nullptr;
  for (auto& recognizer : recognizers_) recognizer->view_ = nullptr;
}

// ---- geometry --------------------------------------------------------------------------

Rect View::frame() const {
  // With the identity transform the frame is the bounds size centred on center_: centre (100,50)
  // and size 40×20 give origin (80,40). Otherwise the bounds, centred on the origin, are
  // transformed and their bounding box is moved to the centre.
  Size size = bounds_.size;
  if (transform_.isIdentity()) {
    return {{center_.x - size.width / 2, center_.y - size.height / 2}, size};
  }
  Rect box = transformedBounds({{-size.width / 2, -size.height / 2}, size}, transform_);
  return Rect::make(center_.x + box.minX(), center_.y + box.minY(), box.width(), box.height());
}

void View::setFrame(const Rect& frame) {
  // Only the centre and the size come from the frame; the bounds origin is kept as it is.
  Rect rect = standardized(frame);
  setCenter(rect.center());
  setBounds({bounds_.origin, rect.size});
}

void View::setBounds(const Rect& bounds) {
  Rect rect = standardized(bounds);
  // An unchanged value still passes when the animation engine asks to restart that property's
  // animation.
  if (rect == bounds_ && !AnimationEngine::restartsUnchanged(*this, AnimatedProperty::bounds)) {
    return;
  }
  Rect old = bounds_;
  AnimationEngine::willChange(*this, AnimatedProperty::bounds);
  bounds_ = rect;
  Display::requestFrame();
  // A restart with the same value stops here, without resizing subviews or calling
  // boundsDidChange.
  if (old == rect) return;
  if (old.size != rect.size) {
    // Autoresizing runs before setNeedsLayout, so the layout handler later sees subviews already
    // resized.
    resizeSubviews(old.size);
    setNeedsLayout();
  }
  boundsDidChange(old);
}

void View::setCenter(Point center) {
  if (center == center_ && !AnimationEngine::restartsUnchanged(*this, AnimatedProperty::center)) {
    return;
  }
  AnimationEngine::willChange(*this, AnimatedProperty::center);
  center_ = center;
  Display::requestFrame();
}

void View::setTransform(const AffineTransform& transform) {
  if (transform == transform_ &&
      !AnimationEngine::restartsUnchanged(*this, AnimatedProperty::transform)) {
    return;
  }
  AnimationEngine::willChange(*this, AnimatedProperty::transform);
  transform_ = transform;
  Display::requestFrame();
}

// ---- appearance ------------------------------------------------------------------------

void View::setAlpha(double alpha) {
  // NaN keeps the current alpha; other values are clamped to 0...1, so 1.5 stores 1.
  alpha = std::isnan(alpha) ? alpha_ : std::clamp(alpha, 0.0, 1.0);
  if (alpha == alpha_ && !AnimationEngine::restartsUnchanged(*this, AnimatedProperty::alpha)) {
    return;
  }
  AnimationEngine::willChange(*this, AnimatedProperty::alpha);
  alpha_ = alpha;
  Display::requestFrame();
}

void View::setHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  Display::requestFrame();
}

void View::setBackgroundColor(Color color) {
  if (color == backgroundColor_ &&
      !AnimationEngine::restartsUnchanged(*this, AnimatedProperty::backgroundColor)) {
    return;
  }
  AnimationEngine::willChange(*this, AnimatedProperty::backgroundColor);
  backgroundColor_ = color;
  Display::requestFrame();
}

void View::setClipsToBounds(bool clips) {
  if (clips == clipsToBounds_) return;
  clipsToBounds_ = clips;
  Display::requestFrame();
}

Color View::tintColor() const {
  // The nearest view with its own tint wins, this view first; with none up to the root the result
  // is systemBlue.
  for (const View* view = this; view; view = view->superview_) {
    if (view->tintColor_) return *view->tintColor_;
  }
  return Color::systemBlue();
}

void View::setTintColor(std::optional<Color> color) {
  if (color == tintColor_) return;
  tintColor_ = color;
  setSubtreeNeedsDisplay();  // the subtree inheriting it draws in the new tint
}

// ---- hierarchy -------------------------------------------------------------------------

void View::addSubview(std::shared_ptr<View> view) {
  insertSubview(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
  if (!view) return;
  // isDescendantOf counts the view itself, so this refuses both adding a view to itself and
  // creating a cycle through its subtree.
  if (isDescendantOf(*view)) {
    console::log("View: cannot add a view inside itself or its own subtree");
    return;
  }
  // A view already here is taken out first, so the clamped index counts the other subviews only.
  if (view->superview_ == this) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it != subviews_.end()) subviews_.erase(it);
    view->setNeedsDisplay();  // a new place in the order changes what overlaps it
  } else if (view->superview_) {
    view->removeFromSuperview();
  }
  index = std::min(index, subviews_.size());
  subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
  // Only a new superview goes through setSuperview, so reordering among the same siblings sends no
  // window notifications.
  if (view->superview_ != this) view->setSuperview(this);
  // Pending layout inside the moved subtree is made known to its new ancestors; otherwise
  // layoutIfNeeded from the root would not descend to it.
  if (view->needsLayout_ || view->descendantNeedsLayout_) view->markAncestorsForLayout();
  setNeedsLayout();
  Display::requestFrame();
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View& sibling) {
  insertSubviewNextTo(std::move(view), sibling, 1);
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View& sibling) {
  insertSubviewNextTo(std::move(view), sibling, 0);
}

void View::insertSubviewNextTo(std::shared_ptr<View> view, const View& sibling,
                               std::size_t offset) {
  if (!view || view.get() == &sibling) return;
  // The sibling's place in the order without `view`, where insertSubview counts.
  std::size_t index = 0;
  for (const auto& subview : subviews_) {
    if (subview == view) continue;
    // Example: with subviews [A, V, B], placing V above B counts A as 0 and B as 1, so V goes to
    // index 2 and the order becomes [A, B, V].
    if (subview.get() == &sibling) return insertSubview(std::move(view), index + offset);
    ++index;
  }
  addSubview(std::move(view));
}

void View::bringSubviewToFront(View& view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [&view](const auto& subview) { return subview.get() == &view; });
  if (it == subviews_.end() || it + 1 == subviews_.end()) return;
  // The rotation moves the view to the end and keeps the others in order: [A, V, B] becomes [A, B,
  // V].
  std::rotate(it, it + 1, subviews_.end());
  view.setNeedsDisplay();  // it now covers or shows what overlaps it
}

void View::sendSubviewToBack(View& view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(),
                         [&view](const auto& subview) { return subview.get() == &view; });
  if (it == subviews_.end() || it == subviews_.begin()) return;
  // The rotation moves the view to the front: [A, B, V] becomes [V, A, B].
  std::rotate(subviews_.begin(), it, it + 1);
  view.setNeedsDisplay();  // it now covers or shows what overlaps it
}

void View::removeFromSuperview() {
  View* parent = superview_;
  if (!parent) return;
  auto& siblings = parent->subviews_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& subview) { return subview.get() == this; });
  // Hold the view until the end of this call: the superview may have been its only owner.
  std::shared_ptr<View> keepAlive;
  if (it != siblings.end()) {
    keepAlive = std::move(*it);
    siblings.erase(it);
  }
  // This runs while keepAlive still holds the view, so didMoveToWindow hooks run on a live view.
  setSuperview(nullptr);
  parent->setNeedsLayout();
  Display::requestFrame();
}

bool View::isDescendantOf(const View& ancestor) const {
  for (const View* view = this; view; view = view->superview_) {
    if (view == &ancestor) return true;
  }
  return false;
}

Window* View::window() const {
  const View* root = this;
  while (root->superview_) root = root->superview_;
  return root->window_;
}

View* View::findByName(std::string_view name) {
  if (name_ == name) return this;
  for (const auto& subview : subviews_) {
    if (View* found = subview->findByName(name)) return found;
  }
  return nullptr;
}

void View::setSuperview(View* superview) {
  // The window is compared before and after, so didMoveToWindow runs only when the view enters,
  // leaves or changes windows.
  Window* oldWindow = window();
  superview_ = superview;
  if (window() != oldWindow) notifyWindowChange();
}

void View::notifyWindowChange() {
  didMoveToWindow();
  // By index: a hook may add or remove subviews.
  for (std::size_t i = 0; i < subviews_.size(); ++i) {
    // The copy keeps the subview alive while its hooks run, even if they remove it.
    std::shared_ptr<View> subview = subviews_[i];
    subview->notifyWindowChange();
  }
}

// ---- layout ----------------------------------------------------------------------------

void View::setNeedsLayout() {
  needsLayout_ = true;
  markAncestorsForLayout();
  Display::requestFrame();
}

void View::markAncestorsForLayout() {
  // Marking stops at the first ancestor already marked, taking the chain above it as marked too,
  // so repeated calls stay cheap.
  for (View* view = superview_; view && !view->descendantNeedsLayout_; view = view->superview_) {
    view->descendantNeedsLayout_ = true;
  }
}

void View::layoutIfNeeded() {
  if (!needsLayout_ && !descendantNeedsLayout_) return;
  if (needsLayout_) {
    // Cleared before layoutSubviews, so a handler that calls setNeedsLayout marks the view for the
    // next pass instead of having the mark wiped.
    needsLayout_ = false;
    layoutSubviews();
  }
  // Cleared before the children run, so a child marked again during this pass marks this view once
  // more.
  descendantNeedsLayout_ = false;
  // By index and holding each child: layout code may change the hierarchy.
  for (std::size_t i = 0; i < subviews_.size(); ++i) {
    std::shared_ptr<View> subview = subviews_[i];
    subview->layoutIfNeeded();
  }
}

void View::layoutSubviews() {
  if (layoutHandler_) layoutHandler_(*this);
}

void View::setLayoutHandler(std::function<void(View&)> handler) {
  layoutHandler_ = std::move(handler);
  setNeedsLayout();
}

void View::resizeSubviews(Size oldSize) {
  for (std::size_t i = 0; i < subviews_.size(); ++i) {
    std::shared_ptr<View> subview = subviews_[i];
    AutoresizingMask mask = subview->autoresizingMask_;
    if (mask == AutoresizingMask::none()) continue;
    // Each axis is adjusted from the old size to the current bounds size and set back, which runs
    // the subview's own setBounds and, when its size changes, its own autoresizing.
    Rect frame = subview->frame();
    resizeAxis(frame.origin.x, frame.size.width, oldSize.width, bounds_.width(),
               mask.flexibleLeftMargin, mask.flexibleWidth, mask.flexibleRightMargin);
    resizeAxis(frame.origin.y, frame.size.height, oldSize.height, bounds_.height(),
               mask.flexibleTopMargin, mask.flexibleHeight, mask.flexibleBottomMargin);
    subview->setFrame(frame);
  }
}

// ---- drawing ---------------------------------------------------------------------------

void View::setNeedsDisplay() {
  // contentStamp reports this counter, so every call yields a new stamp.
  ++contentVersion_;
  Display::requestFrame();
}

void View::setSubtreeNeedsDisplay() {
  setNeedsDisplay();
  for (const auto& subview : subviews_) subview->setSubtreeNeedsDisplay();
}

std::uint64_t View::contentStamp() const {
  return contentVersion_;
}

bool View::coversBoundsOpaquely() const {
  // Exactly opaque: a colour a hair below blends a trace of what lies under it. Round
  // corners are the occlusion's to allow for (it trusts only what they surely cover). A
  // view that reads what lies under it (a blur) needs that paint, whatever covers it
  // afterwards; a blur view that paints the picture it kept answers for itself.
  return presentationBackgroundColor().a >= 1 && !drawsBackdrop();
}

EdgeInsets View::drawingOutsets() const {
  // A plain view paints only its background and border; other kinds may reach a little
  // past their bounds (antialiased strokes, glyph overhangs).
  constexpr double kOverhang = 2;
  // typeid compares the exact dynamic type, so every subclass, even one that draws nothing more,
  // gets the 2-point outsets.
  return typeid(*this) == typeid(View) ? EdgeInsets{} : EdgeInsets::all(kOverhang);
}

Rect View::drawingArea(const Rect& bounds) const {
  const EdgeInsets outsets = drawingOutsets();
  // Negated insets grow the rectangle: bounds (0,0,100,40) with 2-point outsets become
  // (-2,-2,104,44).
  return bounds.inset({-outsets.top, -outsets.left, -outsets.bottom, -outsets.right});
}

void View::draw(Canvas& canvas, const Rect& bounds) {
  (void)canvas;
  (void)bounds;
}

// ---- coordinates -----------------------------------------------------------------------

AffineTransform View::transformToSuperview() const {
  // The bounds midpoint is moved to the origin, the transform applied there, and the result moved
  // to center_: with identity, bounds (0,0,40,20) and centre (100,50), point (0,0) lands at
  // (80,40).
  return AffineTransform::translation(-bounds_.midX(), -bounds_.midY())
      .concat(transform_)
      .concat(AffineTransform::translation(center_.x, center_.y));
}

AffineTransform View::transformToWindow() const {
  AffineTransform toWindow = transformToSuperview();
  // Each ancestor's step is chained after this view's, nearest first, up to the root.
  for (const View* view = superview_; view; view = view->superview_) {
    toWindow = toWindow.concat(view->transformToSuperview());
  }
  return toWindow;
}

Point View::convertToWindow(Point point) const {
  return transformToWindow().apply(point);
}

Point View::convertFromWindow(Point point) const {
  // Both directions use model values, so during an animation they differ from what is drawn.
  return transformToWindow().inverted().apply(point);
}

Point View::convert(Point point, const View& other) const {
  return other.convertFromWindow(convertToWindow(point));
}

// ---- hit testing and touches -----------------------------------------------------------

View* View::hitTest(Point point) {
  // These checks read model values, so a view animated to an alpha below 0.01 stops taking touches
  // as soon as that alpha is set.
  if (hidden_ || alpha_ < 0.01 || !userInteractionEnabled_) return nullptr;
  bool inside = pointInside(point);
  // Without clipping, a point outside the bounds can still reach subviews that stick out.
  if (clipsToBounds_ && !inside) return nullptr;
  // Subviews are tried from the last, the one drawn on top, so the front-most hit wins.
  for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
    View& subview = **it;
    // The identity path shifts by the centre and the bounds midpoint: centre (100,50) and bounds
    // 40×20 at the origin turn point (90,45) into (10,5).
    Point local = subview.transform_.isIdentity()
                      ? Point{point.x - subview.center_.x + subview.bounds_.midX(),
                              point.y - subview.center_.y + subview.bounds_.midY()}
                      : subview.transformToSuperview().inverted().apply(point);
    if (View* hit = subview.hitTest(local)) return hit;
  }
  return inside ? this : nullptr;
}

bool View::pointInside(Point point) const {
  return bounds_.contains(point);
}

// Touches travel up the superview chain; nothing here runs after the call out, since a
// handler may release this view.
void View::touchesBegan(const Touch& touch) {
  if (superview_) superview_->touchesBegan(touch);
}

void View::touchesMoved(const Touch& touch) {
  if (superview_) superview_->touchesMoved(touch);
}

void View::touchesEnded(const Touch& touch) {
  if (superview_) superview_->touchesEnded(touch);
}

void View::touchesCancelled(const Touch& touch) {
  if (superview_) superview_->touchesCancelled(touch);
}

// ---- gesture recognizers ---------------------------------------------------------------

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  // A recognizer already here is ignored; one attached elsewhere is detached there first, so it
  // belongs to one view at a time.
  if (!recognizer || recognizer->view_ == this) return;
  if (recognizer->view_) recognizer->view_->removeGestureRecognizer(*recognizer);
  recognizer->view_ = this;
  recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(GestureRecognizer& recognizer) {
  auto it = std::find_if(recognizers_.begin(), recognizers_.end(),
                         [&recognizer](const auto& held) { return held.get() == &recognizer; });
  if (it == recognizers_.end()) return;
  // view_ is cleared before the erase, since the vector may hold the last reference and the
  // recognizer may be gone after it.
  recognizer.view_ = nullptr;
  recognizers_.erase(it);
}

// ---- presentation values ---------------------------------------------------------------

Rect View::presentationBounds() const {
  return animations_ ? AnimationEngine::presentationBounds(*this) : bounds_;
}

Rect View::presentationFrame() const {
  // The presentation transform is not applied here.
  Rect bounds = presentationBounds();
  Point center = presentationCenter();
  return Rect::make(center.x - bounds.width() / 2, center.y - bounds.height() / 2, bounds.width(),
                    bounds.height());
}

Point View::presentationCenter() const {
  return animations_ ? AnimationEngine::presentationCenter(*this) : center_;
}

AffineTransform View::presentationTransform() const {
  return animations_ ? AnimationEngine::presentationTransform(*this) : transform_;
}

double View::presentationAlpha() const {
  return animations_ ? AnimationEngine::presentationAlpha(*this) : alpha_;
}

Color View::presentationBackgroundColor() const {
  return animations_ ? AnimationEngine::presentationBackgroundColor(*this) : backgroundColor_;
}

double View::presentationCornerRadius() const {
  return animations_ ? AnimationEngine::presentationCornerRadius(*this) : cornerRadius_;
}

}  // namespace kit
