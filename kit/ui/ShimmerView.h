#pragma once
// Hosts a content view (a caption) and draws it with a shimmer: while shimmering, the
// content shows at shimmeringOpacity except for a bright band that sweeps left to right
// at shimmeringSpeed, then pauses for animationPauseDuration before the next sweep.
// Switching shimmering on fades the content down over beginFadeDuration; switching it
// off fades it back to full over endFadeDuration. Positions come from the run loop's
// clock, so the band is in the same place for the same virtual time.
//
// The content is kept in a hidden host view (it stays in the view tree for layout, names
// and dumps) and the shimmer view draws it itself, through the moving mask. The band moves
// at kFrameRate frames per second, and asks for no frames while nothing of it shows (its
// content faded out, or the view itself hidden, transparent or out of a window).

#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Timer.h"
#include "kit/graphics/RowMask.h"
#include "kit/ui/FrameRequest.h"
#include "kit/ui/View.h"

namespace kit {

class ShimmerView : public View {
 public:
  ShimmerView();
  explicit ShimmerView(const Rect& frame);
  std::string className() const override { return "ShimmerView"; }

  /// The shimmering view (it fills the shimmer view); nothing until set.
  View* contentView() const { return content_.get(); }
  void setContentView(std::shared_ptr<View> content);

  bool isShimmering() const { return shimmering_; }
  void setShimmering(bool shimmering);
  /// Opacity of the content outside the band (0..1).
  double shimmeringOpacity() const { return shimmeringOpacity_; }
  void setShimmeringOpacity(double opacity);
  /// Points per second the band travels.
  double shimmeringSpeed() const { return speed_; }
  void setShimmeringSpeed(double pointsPerSecond);
  /// Width of the band as a fraction of the view's width.
  double highlightLength() const { return highlightLength_; }
  void setHighlightLength(double fraction);
  double animationPauseDuration() const { return pauseDuration_; }
  void setAnimationPauseDuration(double seconds);
  double beginFadeDuration() const { return beginFadeDuration_; }
  void setBeginFadeDuration(double seconds);
  double endFadeDuration() const { return endFadeDuration_; }
  void setEndFadeDuration(double seconds);

  /// Frames per second while the band moves: a soft band needs far fewer than 60.
  static constexpr double kFrameRate = 30;

  void layoutSubviews() override;
  void draw(Canvas& canvas, const Rect& bounds) override;
  /// As far as the content paints past the bounds (a caption's glyph overhangs).
  EdgeInsets drawingOutsets() const override;
  /// Only the caption's reach while the view paints nothing of its own: the band's steps
  /// damage the caption's rows, not the whole view.
  Rect drawingArea(const Rect& bounds) const override;
  /// Changes with the content it draws (kept hidden from the renderer), the dim level and
  /// the band's place: still during the pause between sweeps.
  std::uint64_t contentStamp() const override;

 private:
  void setUp();
  /// The opacity outside the band now (1 when not shimmering).
  double dimLevel(double now) const;
  /// The band's centre x now, or nothing during the pause between sweeps.
  std::optional<double> bandCenter(double now) const;
  /// `inContent` (the content's bounds coordinates) in this view's.
  Rect contentArea(const Rect& inContent) const;
  /// True when the content paints anything (it is there, not hidden, not faded out).
  bool contentShows() const;
  /// True when the band or the dim level can change what the window shows: the content
  /// shows and so does this view, in a window.
  bool showsMotion() const;
  /// Masks the set source with the band as rows of coverage, in device pixels; false when
  /// the transform turns the view, which the gradient mask then handles.
  bool maskWithBandRows(Canvas& canvas, double center, double halfBand, double dim);

  std::shared_ptr<View> host_;
  std::shared_ptr<View> content_;
  bool shimmering_ = false;
  double shimmeringOpacity_ = 0.5;
  double speed_ = 230;
  double highlightLength_ = 1.0;
  double pauseDuration_ = 0.4;
  double beginFadeDuration_ = 0.1;
  double endFadeDuration_ = 0.3;
  double startTime_ = 0;   // when shimmering last switched on
  double stopTime_ = 0;    // when it last switched off
  double dimAtStart_ = 1;  // the dim level when it switched on, faded to shimmeringOpacity
  double dimAtStop_ = 1;   // the dim level when it switched off, faded back to 1
  std::optional<FrameRequest> frames_;  // held while moving; wanted while it shows
  Timer endFadeTimer_;
  RowMask bandMask_;  // refilled each frame the band moves
};

}  // namespace kit
