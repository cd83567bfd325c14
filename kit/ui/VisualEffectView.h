#pragma once
// A view that shows what lies behind it blurred and tinted (the platform's blur
// materials). Its own subviews go into contentView(), which is drawn sharp on top.
//
// The backdrop is read from the pixels already drawn under the view, reduced to one pixel
// per point (the blur removes finer detail anyway), blurred, and drawn back in the view's
// rounded bounds (the renderer clips), tinted by the style. The blurred, tinted picture is kept
// while the backdrop's pixels stay the same, so an unchanged screen is not blurred again on
// every frame, and the tint is laid over the small picture once instead of over the whole
// view on every frame. While the window reports that nothing under the view changed, the
// picture shown last is painted again without reading the backdrop at all.
//
// A view can instead be given the picture it stands over (setPictureBackdrop): it then
// blurs that picture, drawn straight at one pixel per point, and reads nothing under it.
// A screen whose full-screen picture and blur resize together every frame of an animation
// hides the sharp picture meanwhile: drawing it at the screen's scale only for the blur to
// read it back at a third of that was most of such a frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/Canvas.h"
#include "kit/graphics/Image.h"
#include "kit/ui/KeptTranslucentBackdrop.h"
#include "kit/ui/View.h"

namespace kit {

enum class BlurEffectStyle { dark, light, regular };

class VisualEffectView : public View {
 public:
  /// No effect: the view shows only its content until an effect is set.
  VisualEffectView();
  explicit VisualEffectView(std::optional<BlurEffectStyle> effect);
  std::string className() const override { return "VisualEffectView"; }

  const std::optional<BlurEffectStyle>& effect() const { return effect_; }
  void setEffect(std::optional<BlurEffectStyle> effect);
  /// Where subviews go (fills the view).
  View& contentView() { return *contentView_; }

  /// The blur radius in points.
  static constexpr double kBlurRadius = 24;

  /// What the view blurs instead of the pixels under it: `picture` placed in the view's
  /// bounds by `mode` and clipped to its rounded corners, with `surround` around it (what a
  /// picture view under the blur view, on a plain background, would leave to read).
  struct PictureBackdrop {
    Image picture;
    ContentMode mode = ContentMode::aspectFill;
    Color surround = Color::black();
  };
  /// Blurs `backdrop` from now on, or, with nothing, what lies under the view again.
  void setPictureBackdrop(std::optional<PictureBackdrop> backdrop);
  bool hasPictureBackdrop() const { return pictureBackdrop_.has_value(); }

  void layoutSubviews() override;
  bool drawsBackdrop() const override { return effect_.has_value() && !pictureBackdrop_; }
  /// True while the view paints the picture it kept on square corners: that replaces every
  /// pixel of its bounds and reads nothing, so what lies under it need not be drawn.
  bool coversBoundsOpaquely() const override;
  void draw(Canvas& canvas, const Rect& bounds) override;
  void forgetBackdrop() override;
  double backdropReach() const override { return kBlurRadius; }
  void drawBackdrop(Canvas& canvas, const Rect& bounds) override;
  /// The backdrop of a view below full opacity: what the renderer's group (drawBackdrop()
  /// into a group clipped to the rounded bounds, composited with `alpha`) gives, from kept
  /// pixels while the view paints the picture it kept (KeptTranslucentBackdrop.h). False,
  /// drawing nothing, when it cannot: the renderer draws the group then.
  bool drawTranslucentBackdrop(Canvas& canvas, const Rect& bounds, double alpha);
  /// What drawTranslucentBackdrop() keeps (for tests and measurements).
  const KeptTranslucentBackdrop& keptTranslucentBackdrop() const { return translucent_; }

 private:
  /// True when drawBackdrop() in `bounds` paints the picture the window's last frame showed
  /// (nothing under the view changed) instead of reading the backdrop.
  bool paintsShownBlur(const Rect& bounds) const;
  /// The pixels already drawn under `area` (view coordinates), at `sampleScale` per point.
  static Image sampleBackdrop(Canvas& canvas, const Rect& area, double sampleScale);
  /// The picture backdrop under `area` (view coordinates) at `sampleScale` per point, as
  /// sampleBackdrop would read it from a target holding it: past the target's edges the
  /// edge pixels repeat.
  Image samplePicture(Canvas& canvas, const Rect& bounds, const Rect& area,
                      double sampleScale) const;
  /// The picture backdrop drawn over `rect` (view coordinates) at `sampleScale` per point.
  Image drawPicture(const Rect& bounds, const Rect& rect, double sampleScale) const;
  /// Paints `picture` over `area`, replacing what is there (the caller clips to the
  /// rounded bounds).
  void paintBlurred(Canvas& canvas, const Image& picture, const Rect& area) const;
  /// The blurred and tinted backdrop, from the cache while the backdrop and the style
  /// are unchanged.
  const Image& blurred(const Image& backdrop);
  /// `blurred` with the style's tint laid over it.
  Image tinted(const Image& blurred) const;
  Color tint() const;

  std::optional<BlurEffectStyle> effect_;
  std::optional<PictureBackdrop> pictureBackdrop_;
  std::shared_ptr<View> contentView_;
  std::uint64_t cachedKey_ = 0;
  std::optional<BlurEffectStyle> cachedEffect_;
  std::optional<Image> cachedBlur_;
  // What the window's last frame showed, painted again while nothing under it changes
  // (snapshots may blur other backdrops in between).
  std::optional<Image> shownBlur_;
  Rect shownArea_;
  // That picture as a translucent view composites it.
  KeptTranslucentBackdrop translucent_;
};

}  // namespace kit
