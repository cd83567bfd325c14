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

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "kit/graphics/Image.h"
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

  void layoutSubviews() override;
  bool drawsBackdrop() const override { return effect_.has_value(); }
  void forgetBackdrop() override { shownBlur_.reset(); }
  double backdropReach() const override { return kBlurRadius; }
  void drawBackdrop(Canvas& canvas, const Rect& bounds) override;

 private:
  /// The pixels already drawn under `area` (view coordinates), at `sampleScale` per point.
  static Image sampleBackdrop(Canvas& canvas, const Rect& area, double sampleScale);
  /// The blurred and tinted backdrop, from the cache while the backdrop and the style
  /// are unchanged.
  const Image& blurred(const Image& backdrop);
  /// `blurred` with the style's tint laid over it.
  Image tinted(const Image& blurred) const;
  Color tint() const;

  std::optional<BlurEffectStyle> effect_;
  std::shared_ptr<View> contentView_;
  std::uint64_t cachedKey_ = 0;
  std::optional<BlurEffectStyle> cachedEffect_;
  std::optional<Image> cachedBlur_;
  // What the window's last frame showed, painted again while nothing under it changes
  // (snapshots may blur other backdrops in between).
  std::optional<Image> shownBlur_;
  Rect shownArea_;
};

}  // namespace kit
