#include "kit/ui/ShimmerView.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "kit/foundation/RunLoop.h"
#include "kit/ui/DrawingHash.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewRenderer.h"

namespace kit {

namespace {

// Below half a step of an 8-bit channel nothing shows (as in the renderer).
constexpr double kInvisibleAlpha = 0.5 / 255;

double now() {
  return RunLoop::main().now();
}

/// Everything about `view` and its subviews that changes the drawn content (the content
/// lives in a hidden host, so the damage tracker does not see it on its own).
std::uint64_t subtreeStamp(const View& view) {
  DrawingHash hash(view.contentStamp());
  hash.add(view.isHidden())
      .add(view.presentationBounds())
      .add(view.presentationCenter().x)
      .add(view.presentationCenter().y)
      .add(view.presentationTransform())
      .add(view.presentationAlpha())
      .add(view.presentationBackgroundColor());
  for (const auto& subview : view.subviews()) hash.add(subtreeStamp(*subview));
  return hash.value();
}

/// Where `content` can paint, in its bounds coordinates. A caption label paints nothing but
/// its text, centred on its bounds: its line box and what glyphs and the text shadow reach
/// past it (as Label::drawingOutsets reckons), far less than a tall view's bounds.
Rect captionReach(const View& content) {
  const Rect bounds = content.bounds();
  const Rect area = ViewRenderer::paintedArea(content, bounds);
  const auto* label = dynamic_cast<const Label*>(&content);
  const bool textOnly = label && content.subviews().empty() &&
                        content.presentationBackgroundColor().isClear() &&
                        content.layer().borderWidth() <= 0 && content.layer().shadowOpacity() <= 0;
  if (!textOnly) return area;
  const double lineHeight = std::min(label->displayedMetrics().size.height, bounds.height());
  const double half = lineHeight / 2 + label->drawingOutsets().top;
  return Rect::make(area.minX(), bounds.midY() - half, area.width(), 2 * half);
}

/// How far (0..1) a fade of `duration` that started at `start` has come.
double fadeProgress(double start, double duration, double time) {
  if (duration <= 0) return 1;
  return std::clamp((time - start) / duration, 0.0, 1.0);
}

/// The content's opacity at `x` (points): full at the band's centre, falling off in a
/// straight line to `dim` at its edges and beyond.
double bandCoverage(double x, double center, double halfBand, double dim) {
  double fromCenter = std::min(std::abs(x - center) / halfBand, 1.0);
  return dim + (1.0 - dim) * (1.0 - fromCenter);
}

}  // namespace

ShimmerView::ShimmerView() {
  setUp();
}

ShimmerView::ShimmerView(const Rect& frame) : View(frame) {
  setUp();
}

void ShimmerView::setUp() {
  host_ = make<View>();
  host_->setAutoresizingMask(AutoresizingMask::fill());
  host_->setHidden(true);  // drawn by draw() through the mask, not by the renderer
  host_->setFrame(bounds());
  addSubview(host_);
}

void ShimmerView::setContentView(std::shared_ptr<View> content) {
  if (content_ == content) return;
  if (content_) content_->removeFromSuperview();
  content_ = std::move(content);
  if (content_) {
    host_->addSubview(content_);
    content_->setFrame(host_->bounds());
  }
  setNeedsLayout();
  setNeedsDisplay();
}

void ShimmerView::setShimmering(bool shimmering) {
  if (shimmering_ == shimmering) return;
  double time = now();
  if (shimmering) {
    dimAtStart_ = dimLevel(time);  // switched back on during the end fade: no jump
    startTime_ = time;
    endFadeTimer_.invalidate();
    // The request is this view's own: the condition cannot outlive it.
    if (!frames_) frames_.emplace(kFrameRate, [this] { return showsMotion(); });
  } else {
    dimAtStop_ = dimLevel(time);
    stopTime_ = time;
    // Frames go on until the content has faded back to full opacity.
    endFadeTimer_ = Timer::once(endFadeDuration_, [this] {
      frames_.reset();
      setNeedsDisplay();
    });
  }
  shimmering_ = shimmering;
  setNeedsDisplay();
}

void ShimmerView::setShimmeringOpacity(double opacity) {
  opacity = std::clamp(opacity, 0.0, 1.0);
  if (shimmeringOpacity_ == opacity) return;
  shimmeringOpacity_ = opacity;
  setNeedsDisplay();
}

void ShimmerView::setShimmeringSpeed(double pointsPerSecond) {
  pointsPerSecond = std::max(pointsPerSecond, 1.0);
  if (speed_ == pointsPerSecond) return;
  speed_ = pointsPerSecond;
  setNeedsDisplay();
}

void ShimmerView::setHighlightLength(double fraction) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  if (highlightLength_ == fraction) return;
  highlightLength_ = fraction;
  setNeedsDisplay();
}

void ShimmerView::setAnimationPauseDuration(double seconds) {
  pauseDuration_ = std::max(seconds, 0.0);
}

void ShimmerView::setBeginFadeDuration(double seconds) {
  beginFadeDuration_ = std::max(seconds, 0.0);
}

void ShimmerView::setEndFadeDuration(double seconds) {
  endFadeDuration_ = std::max(seconds, 0.0);
}

void ShimmerView::layoutSubviews() {
  View::layoutSubviews();
  host_->setFrame(bounds());
  if (content_) content_->setFrame(host_->bounds());
}

std::uint64_t ShimmerView::contentStamp() const {
  DrawingHash stamp(View::contentStamp());
  stamp.add(subtreeStamp(*host_));
  // Content that paints nothing looks the same wherever the band is.
  if (!contentShows()) return stamp.value();
  double time = now();
  std::optional<double> center = shimmering_ ? bandCenter(time) : std::nullopt;
  return stamp.add(dimLevel(time)).add(center.value_or(NAN)).value();
}

bool ShimmerView::contentShows() const {
  return content_ && !content_->isHidden() && content_->presentationAlpha() >= kInvisibleAlpha;
}

bool ShimmerView::showsMotion() const {
  if (!contentShows() || !window()) return false;
  for (const View* view = this; view; view = view->superview()) {
    if (view->isHidden() || view->presentationAlpha() < kInvisibleAlpha) return false;
  }
  return true;
}

double ShimmerView::dimLevel(double time) const {
  if (shimmering_) {
    double t = fadeProgress(startTime_, beginFadeDuration_, time);
    return dimAtStart_ + (shimmeringOpacity_ - dimAtStart_) * t;
  }
  double t = fadeProgress(stopTime_, endFadeDuration_, time);
  return dimAtStop_ + (1.0 - dimAtStop_) * t;
}

std::optional<double> ShimmerView::bandCenter(double time) const {
  double width = bounds().width();
  double band = width * highlightLength_;
  double sweep = (width + band) / speed_;  // from fully left of the view to fully right
  double cycle = sweep + pauseDuration_;
  double phase = std::fmod(std::max(0.0, time - startTime_), cycle);
  if (phase >= sweep) return std::nullopt;
  return bounds().minX() - band / 2 + phase * speed_;
}

Rect ShimmerView::contentArea(const Rect& inContent) const {
  // From the content's bounds through the host's to these (neither is transformed).
  const double dx = content_->frame().minX() - content_->bounds().minX() + host_->frame().minX() -
                    host_->bounds().minX();
  const double dy = content_->frame().minY() - content_->bounds().minY() + host_->frame().minY() -
                    host_->bounds().minY();
  return inContent.offset(dx, dy);
}

EdgeInsets ShimmerView::drawingOutsets() const {
  EdgeInsets outsets = View::drawingOutsets();
  if (!content_) return outsets;
  const Rect own = bounds();
  const Rect reach = contentArea(ViewRenderer::paintedArea(*content_, content_->bounds()));
  outsets.top = std::max(outsets.top, own.minY() - reach.minY());
  outsets.left = std::max(outsets.left, own.minX() - reach.minX());
  outsets.bottom = std::max(outsets.bottom, reach.maxY() - own.maxY());
  outsets.right = std::max(outsets.right, reach.maxX() - own.maxX());
  return outsets;
}

Rect ShimmerView::drawingArea(const Rect& bounds) const {
  const bool paintsOwnLayer = !presentationBackgroundColor().isClear() ||
                              layer().borderWidth() > 0 || drawsBackdrop();
  // While the bounds animate, the caption's place in them is not known here.
  if (!content_ || paintsOwnLayer || bounds != this->bounds()) return View::drawingArea(bounds);
  return contentArea(captionReach(*content_));
}

void ShimmerView::draw(Canvas& canvas, const Rect& bounds) {
  double time = now();
  double dim = dimLevel(time);
  if (dim >= 1.0) {
    ViewRenderer::drawContent(*host_, canvas);
    return;
  }
  cairo_t* cr = canvas.context();
  canvas.save();
  // The group and the masking cover only what the caption can paint, not the whole clip
  // (a whole frame, or a band of rows across the screen).
  if (content_) canvas.clipToPixelsCovering(contentArea(captionReach(*content_)));
  cairo_push_group(cr);
  ViewRenderer::drawContent(*host_, canvas);
  cairo_pattern_t* content = cairo_pop_group(cr);

  std::optional<double> center = shimmering_ ? bandCenter(time) : std::nullopt;
  double halfBand = bounds.width() * highlightLength_ / 2;
  cairo_save(cr);
  cairo_set_source(cr, content);
  if (!center || !(halfBand > 0)) {
    cairo_paint_with_alpha(cr, dim);
  } else if (!maskWithBandRows(canvas, *center, halfBand, dim)) {
    cairo_pattern_t* mask =
        cairo_pattern_create_linear(*center - halfBand, 0, *center + halfBand, 0);
    cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, dim);
    cairo_pattern_add_color_stop_rgba(mask, 0.5, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, dim);
    cairo_pattern_set_extend(mask, CAIRO_EXTEND_PAD);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
  }
  cairo_restore(cr);
  cairo_pattern_destroy(content);
  canvas.restore();
}

bool ShimmerView::maskWithBandRows(Canvas& canvas, double center, double halfBand, double dim) {
  cairo_t* cr = canvas.context();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  // Rows of the band are alike in device pixels only while the view is not turned.
  if (m.xy != 0 || m.yx != 0 || m.xx == 0) return false;
  const Rect clip = canvas.deviceClipExtents();
  const PixelRect area = PixelRect::covering(clip, 1);
  if (area.isEmpty()) return true;  // nothing to draw
  auto coverage = [&](double deviceX) {
    double x = (deviceX - m.x0) / m.xx;
    return bandCoverage(x, center, halfBand, dim);
  };
  cairo_surface_t* mask = bandMask_.fill(area, coverage);
  if (!mask) return false;
  cairo_identity_matrix(cr);  // the source stays where it was set
  cairo_mask_surface(cr, mask, area.x, area.y);
  cairo_set_matrix(cr, &m);
  return true;
}

}  // namespace kit
