#include "storyboard/SlideToControlScene.h"

#include <algorithm>

#include "kit/graphics/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/ShimmerView.h"
#include "kit/ui/VisualEffectView.h"

namespace {

/// The handset's share of the thumb's diameter.
constexpr double kIconFraction = 0.5;

/// Places the thumb at its leading constant, as tall as the track allows, and centres
/// the icon in it (by bounds and centre, as the icon turns when the call is answered).
void layOutThumb(kit::View& content, const kit::LayoutConstraint& leading, kit::View& thumb,
                 kit::View& icon) {
  const double padding = SlideToControl::thumbPadding;
  const double diameter = std::max(0.0, content.bounds().height() - 2 * padding);
  thumb.setFrame(kit::Rect::make(leading.constant(), padding, diameter, diameter));
  const double side = diameter * kIconFraction;
  icon.setBounds(kit::Rect::make(0, 0, side, side));
  icon.setCenter({diameter / 2, diameter / 2});
}

// Every control made after start-up finds its interface file.
[[maybe_unused]] const bool kInstalled = (SlideToControlScene::install(), true);

}  // namespace

void SlideToControlScene::install() {
  SlideToControl::setInterfaceLoader(&SlideToControlScene::load);
}

std::shared_ptr<kit::View> SlideToControlScene::load(SlideToControl& owner) {
  const kit::Size size = kDesignSize;
  const double padding = SlideToControl::thumbPadding;
  auto content = kit::make<kit::View>(kit::Rect::make(0, 0, size.width, size.height));
  content->setName("view");

  // A light frosted material dimmed by the black under it: a dark translucent pill.
  auto track = kit::make<kit::VisualEffectView>(kit::BlurEffectStyle::light);
  track->setName("viewBackground");
  track->setFrame(content->bounds());
  track->setAutoresizingMask(kit::AutoresizingMask::fill());
  track->setBackgroundColor(kit::Color::black().withAlpha(0.25));
  content->addSubview(track);

  const double diameter = size.height - 2 * padding;
  const double captionLeft = padding + diameter;
  auto shimmer = kit::make<kit::ShimmerView>(
      kit::Rect::make(captionLeft, 0, size.width - captionLeft - padding, size.height));
  shimmer->setName("viewShimmering");
  kit::AutoresizingMask keepRightEdge;  // the caption stays right of the thumb
  keepRightEdge.flexibleLeftMargin = true;
  keepRightEdge.flexibleHeight = true;
  shimmer->setAutoresizingMask(keepRightEdge);
  content->addSubview(shimmer);

  auto thumb = kit::make<kit::View>(kit::Rect::make(padding, padding, diameter, diameter));
  thumb->setName("thumbView");
  thumb->setBackgroundColor(kit::Color::whiteColor());
  content->addSubview(thumb);

  auto icon = kit::make<kit::ImageView>(kit::Image::named("ic_phone"));
  icon->setName("thumbImageView");
  icon->setContentMode(kit::ContentMode::aspectFit);
  icon->setRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
  thumb->addSubview(icon);

  auto leading = std::make_shared<kit::LayoutConstraint>(content, padding);
  std::weak_ptr<kit::View> weakThumb = thumb;
  std::weak_ptr<kit::ImageView> weakIcon = icon;
  content->setLayoutHandler([leading, weakThumb, weakIcon](kit::View& view) {
    auto thumbView = weakThumb.lock();
    auto iconView = weakIcon.lock();
    if (thumbView && iconView) layOutThumb(view, *leading, *thumbView, *iconView);
  });

  owner.viewBackground = track;
  owner.viewShimmering = shimmer;
  owner.thumbView = thumb;
  owner.thumbImageView = icon;
  owner.leadingThumbConstraint = leading;
  return content;
}
