#pragma once
// The view tree. A view has a frame in its superview, bounds of its own, a transform,
// an alpha, a background colour and a layer; it owns its subviews (drawn in order,
// last on top). Views are held by std::shared_ptr: the superview holds the only strong
// reference, everything else (controllers' outlets, closures) holds std::weak_ptr, so
// nothing can dangle.
//
// Animatable properties (frame/bounds/center, alpha, transform, background colour, corner
// radius) have a model value, which changes at once when set, and a presentation value,
// which is what is drawn and follows an animation over time (Animation.h).
//
// Layout: layoutSubviews() runs when the view is marked with setNeedsLayout() and
// layoutIfNeeded() is called (the window does this before every frame). Scenes lay out
// their views in a layout handler that reads LayoutConstraint constants, so changing a
// constant and calling layoutIfNeeded() inside an animation animates the frames.
//
// Hooks, in the order they run: didMoveToWindow() when the view enters or leaves a window;
// boundsDidChange() right after new bounds; layoutSubviews() at the next layoutIfNeeded();
// drawBackdrop() and draw() while a frame is drawn (ViewRenderer). Setters that change
// what is drawn mark the Display dirty, and return early when nothing changes.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/ui/Layer.h"
#include "kit/ui/Touch.h"

namespace kit {

class GestureRecognizer;
class Window;
struct ViewAnimations;

/// How a view resizes when its superview's bounds change size.
struct AutoresizingMask {
  bool flexibleLeftMargin = false, flexibleWidth = false, flexibleRightMargin = false;
  bool flexibleTopMargin = false, flexibleHeight = false, flexibleBottomMargin = false;
  bool operator==(const AutoresizingMask&) const = default;
  static AutoresizingMask none() { return {}; }
  static AutoresizingMask fill() { return {false, true, false, false, true, false}; }
};

class View : public std::enable_shared_from_this<View> {
 public:
  View();
  explicit View(const Rect& frame);
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  /// The class name shown in view-tree dumps ("View", "Label", ...).
  virtual std::string className() const { return "View"; }

  // identity
  /// The outlet / automation name ("labelCaller"); empty when unnamed.
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

  // geometry (model values)
  /// The bounding box of the transformed bounds in the superview (exact for identity).
  Rect frame() const;
  /// Sets the centre and the bounds size (meant for views with the identity transform).
  void setFrame(const Rect& frame);
  Rect bounds() const { return bounds_; }
  void setBounds(const Rect& bounds);
  Point center() const { return center_; }
  void setCenter(Point center);
  const AffineTransform& transform() const { return transform_; }
  void setTransform(const AffineTransform& transform);

  // appearance
  double alpha() const { return alpha_; }
  void setAlpha(double alpha);
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden);
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color);
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips);
  /// The tint for template images and controls; inherited from the superview when unset.
  Color tintColor() const;
  void setTintColor(std::optional<Color> color);
  Layer& layer() { return layer_; }
  const Layer& layer() const { return layer_; }

  // interaction
  /// False makes hit testing skip the view and its subviews.
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }

  // hierarchy
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  /// Adds `view` on top of the other subviews (moving it from its old superview).
  void addSubview(std::shared_ptr<View> view);
  /// Inserts `view` at `index` in the subview order (0 = bottom).
  void insertSubview(std::shared_ptr<View> view, std::size_t index);
  /// Inserts `view` right above the subview `sibling` (on top when `sibling` is not one).
  void insertSubviewAbove(std::shared_ptr<View> view, const View& sibling);
  /// Inserts `view` right below the subview `sibling` (on top when `sibling` is not one).
  void insertSubviewBelow(std::shared_ptr<View> view, const View& sibling);
  /// Moves a subview to the top of the order (nothing when it is not a subview).
  void bringSubviewToFront(View& view);
  /// Moves a subview to the bottom of the order (nothing when it is not a subview).
  void sendSubviewToBack(View& view);
  /// Detaches the view from its superview (it lives on while someone else holds it).
  void removeFromSuperview();
  /// True when `ancestor` is this view or one of its superviews.
  bool isDescendantOf(const View& ancestor) const;
  /// The window the view is in, if any.
  Window* window() const;
  /// The first view named `name` in this subtree (depth first, this view included).
  View* findByName(std::string_view name);
  /// This view as a shared pointer of its own type.
  template <class T = View>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }

  // layout
  /// Marks the view for layoutSubviews() at the next layoutIfNeeded().
  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  /// Lays out this view and its subviews now if any is marked.
  void layoutIfNeeded();
  /// Positions the subviews; the default runs the layout handler.
  virtual void layoutSubviews();
  /// Scene layout code run by layoutSubviews().
  void setLayoutHandler(std::function<void(View&)> handler);
  AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
  /// The size the view would like within `size` (labels: their text).
  virtual Size sizeThatFits(Size size) const { return size; }

  // drawing
  /// Asks for the view to be drawn again in the next frame (only its area is redrawn).
  void setNeedsDisplay();
  /// setNeedsDisplay() on this view and every view below it.
  void setSubtreeNeedsDisplay();
  /// A value that changes whenever what draw() paints changes. The default counts
  /// setNeedsDisplay() calls; views whose drawing follows the clock or views they draw
  /// themselves mix those in.
  virtual std::uint64_t contentStamp() const;
  /// How far draw() may paint outside the bounds (text overhangs, strokes).
  virtual EdgeInsets drawingOutsets() const;
  /// Where the view may paint itself, in its bounds coordinates, given its (presentation)
  /// bounds: the bounds grown by drawingOutsets(). A view that paints only part of its
  /// bounds (a caption in a tall view) narrows it, so that its changes damage only that.
  virtual Rect drawingArea(const Rect& bounds) const;
  /// A number no other view of this run has (the damage tracker's key).
  std::uint64_t serial() const { return serial_; }
  /// Draws the view's own content in its bounds (after the background, before subviews).
  virtual void draw(Canvas& canvas, const Rect& bounds);
  /// True when the view's own painting (backdrop, background and draw()) covers its shape
  /// (the presentation bounds, rounded by the corner radius) with full opacity and reads
  /// nothing painted before it there, so whatever was painted before it there cannot show
  /// (the renderer leaves it out; Occlusion.h). The default: an opaque background colour
  /// on a view that reads no backdrop. A subclass answers for its content.
  virtual bool coversBoundsOpaquely() const;
  /// True for views that paint what lies under them (blur); drawBackdrop() then runs first.
  virtual bool drawsBackdrop() const { return false; }
  /// Paints the backdrop in `bounds` (view coordinates, clipped to the rounded bounds):
  /// what is already drawn below is the canvas's target surface (cairo_get_target), and
  /// the paint lands in a group the renderer composites with the view's alpha.
  virtual void drawBackdrop(Canvas& canvas, const Rect& bounds) {
    (void)canvas;
    (void)bounds;
  }
  /// The window drew a frame without this view's backdrop (an opaque view covered it):
  /// whatever the view kept of the backdrop may be stale when it is drawn again.
  virtual void forgetBackdrop() {}
  /// How far past its bounds drawBackdrop() reads what lies under the view (points).
  virtual double backdropReach() const { return 0; }
  /// What the window tells a backdrop view about the frame it draws (DamageTracker.h).
  enum class BackdropState {
    offscreen,  // not the window's frame (a snapshot): read the backdrop as always
    redrawn,    // the window's frame, and what lies below changed: read it again
    unchanged,  // the window's frame, nothing below changed: paint what was painted then
  };
  BackdropState backdropState() const { return backdropState_; }
  void setBackdropState(BackdropState state) { backdropState_ = state; }

  // coordinates
  /// `point` (in this view) in window coordinates.
  Point convertToWindow(Point point) const;
  /// A window point in this view's coordinates.
  Point convertFromWindow(Point point) const;
  /// Converts `point` from this view's coordinates to `other`'s.
  Point convert(Point point, const View& other) const;
  /// The transform from this view's coordinates to the window's (model values).
  AffineTransform transformToWindow() const;
  /// The transform from this view's coordinates to its superview's (model values).
  AffineTransform transformToSuperview() const;

  // hit testing: skips hidden views, alpha below 0.01 and views without interaction.
  /// The front-most view under `point` (this view's coordinates); subviews outside the
  /// bounds are reachable unless the view clips to its bounds.
  virtual View* hitTest(Point point);
  /// True when `point` (this view's coordinates) lies in the bounds.
  virtual bool pointInside(Point point) const;

  // touches (the hit view receives them unless a gesture recognizer cancels them); the
  // defaults pass them on to the superview, so a card sees touches on its labels.
  virtual void touchesBegan(const Touch& touch);
  virtual void touchesMoved(const Touch& touch);
  virtual void touchesEnded(const Touch& touch);
  virtual void touchesCancelled(const Touch& touch);

  // gesture recognizers
  /// Attaches `recognizer` to this view (taking it from another view).
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  /// Detaches `recognizer` (nothing when it is not attached here).
  void removeGestureRecognizer(GestureRecognizer& recognizer);
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return recognizers_;
  }

  // presentation values (what is on screen now, following running animations)
  Rect presentationBounds() const;
  /// The frame as drawn now (identity-transform frame of the presentation values).
  Rect presentationFrame() const;
  Point presentationCenter() const;
  AffineTransform presentationTransform() const;
  double presentationAlpha() const;
  Color presentationBackgroundColor() const;
  double presentationCornerRadius() const;

 protected:
  /// Called when the view moves into or out of a window.
  virtual void didMoveToWindow() {}
  /// Called after the bounds changed, size or origin (before layout).
  virtual void boundsDidChange(const Rect& oldBounds) { (void)oldBounds; }

 private:
  friend class Layer;
  friend class Window;
  friend class AnimationEngine;
  void setSuperview(View* superview);
  /// Inserts `view` `offset` places above `sibling`'s place among the other subviews.
  void insertSubviewNextTo(std::shared_ptr<View> view, const View& sibling, std::size_t offset);
  void resizeSubviews(Size oldSize);
  /// Runs didMoveToWindow() on this view and its subtree.
  void notifyWindowChange();
  void markAncestorsForLayout();

  std::string name_;
  std::uint64_t serial_ = 0;
  std::uint64_t contentVersion_ = 0;
  BackdropState backdropState_ = BackdropState::offscreen;
  int tag_ = 0;
  Rect bounds_;
  Point center_;
  AffineTransform transform_;
  double alpha_ = 1;
  double cornerRadius_ = 0;
  bool hidden_ = false;
  Color backgroundColor_ = Color::clear();
  std::optional<Color> tintColor_;
  bool clipsToBounds_ = false;
  bool userInteractionEnabled_ = true;
  bool needsLayout_ = true;
  bool descendantNeedsLayout_ = false;
  AutoresizingMask autoresizingMask_;
  std::function<void(View&)> layoutHandler_;
  View* superview_ = nullptr;
  Window* window_ = nullptr;  // set on the root by the window, inherited by subviews
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  Layer layer_{*this};
  std::shared_ptr<ViewAnimations> animations_;  // running animations; dies with the view
};

/// Creates a view of type T (a shorthand for std::make_shared).
template <class T, class... Args>
std::shared_ptr<T> make(Args&&... args) {
  return std::make_shared<T>(std::forward<Args>(args)...);
}

/// A weak reference to a view in a scene, as a controller holds its outlets.
template <class T>
using Outlet = std::weak_ptr<T>;

}  // namespace kit
