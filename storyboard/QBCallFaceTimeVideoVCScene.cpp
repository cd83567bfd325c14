/*
 * Builds the FaceTime video call scene through the default call scene's buildFor with a theme.
 * restyle swaps the service and answer images to the FaceTime glyph and replaces the pad with a
 * three-button row. addViews puts a clipped video view under everything and a blurred top bar on
 * top, carrying the avatar, the two text lines, the red end button and the pad. layOut sizes the
 * video between the safe-area edges and places the bar below the top margin. A shared Views
 * object, captured by the addViews, layOut and wiring lambdas, carries the views and three layout
 * constraints to QBCallFaceTimeVideoVC's outlets. The constraint constants are read on every
 * layout pass.
 */
#include "storyboard/QBCallFaceTimeVideoVCScene.h"

#include "kit/graphics/Image.h"
#include "kit/ui/VisualEffectView.h"
#include "storyboard/CallPadLayout.h"
#include "storyboard/QBCallVCScene.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

using kit::Color;
using kit::Font;
using kit::FontWeight;
using Base = QBCallVCScene::Views;
using Scene = QBCallFaceTimeVideoVCScene;

// Sizes of FaceTime's in-call bar, in points.
constexpr double kAvatarSize = 40;
constexpr double kBarPadding = 12;
constexpr double kNameTop = 14;
constexpr double kNameHeight = 22;
constexpr double kLineHeight = 20;
// The end button's width and height: 66 by 36.
constexpr double kEndSize[] = {66, 36};
constexpr double kEndTop = 16;
constexpr double kPadTop = 64;
constexpr double kPadHeight = 68;
constexpr double kPadButtonSide = 52;
// The bar's corner radius is this share of Scene::kTopBarHeight.
constexpr double kPanelCornerFraction = 0.22;

struct Views {
  std::shared_ptr<kit::View> viewTopBar;
  std::shared_ptr<kit::VisualEffectView> viewVisualEffect;
  std::shared_ptr<kit::Button> buttonCancelAlt;
  std::shared_ptr<kit::ImageView> imageViewAvatar;
  std::shared_ptr<kit::Label> labelCallerAlt;
  std::shared_ptr<kit::Label> labelVideoFaceTime;
  std::shared_ptr<kit::View> viewVideo;
  std::shared_ptr<kit::LayoutConstraint> constraintLabelCallerAltLeft;
  std::shared_ptr<kit::LayoutConstraint> constraintViewVideoTop;
  std::shared_ptr<kit::LayoutConstraint> constraintViewVideoBottom;
};

// Passed to buildFor as a plain function, since it needs none of the shared views.
void restyle(Base& base) {
  base.imageViewService->setImage(kit::Image::resource("ic_pad_facetime"));
  base.buttonAnswer->setImage(kit::Image::resource("ic_pad_facetime"));
  // The 374-point width is a starting frame; layOutBar later stretches the pad to the bar's width.
  base.viewPad = CallPadLayout::makeRowPad(
      kit::Rect::make(0, 0, 374, kPadHeight),
      {{"speaker", "ic_pad_speaker"}, {"faceTime", "ic_pad_facetime"}, {"mute", "ic_pad_mute"}},
      kPadButtonSide);
}

std::shared_ptr<kit::View> makeTopBar(Views& v) {
  auto bar = scene::named("viewTopBar");
  // The bar's shadow follows the panel's rounded corners (the screen rounds the panel by
  // the same share of the bar's height).
  bar->layer().setCornerRadius(kPanelCornerFraction * Scene::kTopBarHeight);
  v.viewVisualEffect =
      scene::named<kit::VisualEffectView>("viewVisualEffect", kit::BlurEffectStyle::dark);
  v.imageViewAvatar = scene::named<kit::ImageView>("imageViewAvatar");
  v.imageViewAvatar->setContentMode(kit::ContentMode::aspectFill);
  v.imageViewAvatar->layer().setCornerRadius(kAvatarSize / 2);
  v.imageViewAvatar->setClipsToBounds(true);
  v.labelCallerAlt = scene::label("labelCallerAlt", Font::system(17, FontWeight::semibold),
                                  Color::whiteColor(), kit::TextAlignment::left);
  v.labelVideoFaceTime = scene::label("labelVideoFaceTime", Font::system(15),
                                      Color::whiteColor().withAlpha(0.6), kit::TextAlignment::left);
  v.buttonCancelAlt = scene::named<kit::Button>("buttonCancelAlt");
  v.buttonCancelAlt->setBackgroundColor(Color::systemRed());
  v.buttonCancelAlt->setFont(Font::system(16, FontWeight::semibold));
  v.buttonCancelAlt->setTitleColor(Color::whiteColor());
  scene::addSubviews(*bar, {v.viewVisualEffect, v.imageViewAvatar, v.labelCallerAlt,
                            v.labelVideoFaceTime, v.buttonCancelAlt});
  return bar;
}

void addViews(kit::View& root, Base& base, Views& v) {
  // The constraints hold the root only weakly, so they do not keep it alive.
  const std::weak_ptr<kit::View> owner = root.self<kit::View>();
  // With 63 as the starting constant, the name begins 11 points right of the 40-point avatar at x
  // = 12.
  v.constraintLabelCallerAltLeft = std::make_shared<kit::LayoutConstraint>(owner, 63);
  v.constraintViewVideoTop = std::make_shared<kit::LayoutConstraint>(owner, 0);
  v.constraintViewVideoBottom = std::make_shared<kit::LayoutConstraint>(owner, 0);
  v.viewVideo = scene::named("viewVideo");
  v.viewVideo->setClipsToBounds(true);
  // Under everything the scene shows (the screen puts its picture and blur below them).
  root.insertSubview(v.viewVideo, 0);
  v.viewTopBar = makeTopBar(v);
  // As a subview of the bar, the pad is framed in the bar's coordinates by layOutBar.
  v.viewTopBar->addSubview(base.viewPad);  // the in-call buttons ride in the bar
  root.addSubview(v.viewTopBar);
}

void layOutBar(const Base& base, const Views& v) {
  const auto bar = v.viewTopBar->bounds();
  v.viewVisualEffect->setFrame(bar);
  v.imageViewAvatar->setFrame(kit::Rect::make(kBarPadding, kNameTop, kAvatarSize, kAvatarSize));
  // Read from the constraint on each pass, so a change the screen makes to it takes effect on the
  // next layout.
  const double nameLeft = v.constraintLabelCallerAltLeft->constant();
  const double endLeft = bar.width() - kBarPadding - kEndSize[0];
  // Example with a 366-point bar: endLeft = 366 − 12 − 66 = 288, and the name width = 288 − 12 −
  // 63 = 213.
  const double nameWidth = endLeft - kBarPadding - nameLeft;
  v.labelCallerAlt->setFrame(kit::Rect::make(nameLeft, kNameTop, nameWidth, kNameHeight));
  v.labelVideoFaceTime->setFrame(
      kit::Rect::make(nameLeft, kNameTop + kNameHeight, nameWidth, kLineHeight));
  v.buttonCancelAlt->setFrame(kit::Rect::make(endLeft, kEndTop, kEndSize[0], kEndSize[1]));
  // Spans the full bar width at 64 points down, under the avatar row.
  base.viewPad->setFrame(kit::Rect::make(0, kPadTop, bar.width(), kPadHeight));
}

void layOut(kit::View& root, const Base& base, const Views& v) {
  const auto size = root.bounds().size;
  const auto safe = scene::safeArea(root);
  // Subtracting the constant lets a positive value extend the video above the safe area; 0 puts
  // its top at the safe-area top. The bottom edge works the same way below the safe area.
  const double videoTop = safe.top - v.constraintViewVideoTop->constant();
  const double videoBottom = size.height - safe.bottom - v.constraintViewVideoBottom->constant();
  v.viewVideo->setFrame(kit::Rect::make(0, videoTop, size.width, videoBottom - videoTop));
  // Its frame only: the screen moves the bar with its transform.
  v.viewTopBar->setFrame(kit::Rect::make(Scene::kTopBarMargin, safe.top + Scene::kTopBarMargin,
                                         size.width - 2 * Scene::kTopBarMargin,
                                         Scene::kTopBarHeight));
  // Must follow the bar's frame, since layOutBar reads the bar's bounds.
  layOutBar(base, v);
}

// Copies all seven views and three constraints into the screen; it relies on addViews having
// filled `v`.
void wire(QBCallFaceTimeVideoVC& screen, const Views& v) {
  screen.viewTopBar = v.viewTopBar;
  screen.viewVisualEffect = v.viewVisualEffect;
  screen.buttonCancelAlt = v.buttonCancelAlt;
  screen.imageViewAvatar = v.imageViewAvatar;
  screen.labelCallerAlt = v.labelCallerAlt;
  screen.labelVideoFaceTime = v.labelVideoFaceTime;
  screen.viewVideo = v.viewVideo;
  screen.constraintLabelCallerAltLeft = v.constraintLabelCallerAltLeft;
  screen.constraintViewVideoTop = v.constraintViewVideoTop;
  screen.constraintViewVideoBottom = v.constraintViewVideoBottom;
}

}  // namespace

void QBCallFaceTimeVideoVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallFaceTimeVideoVCScene>(storyboard);
}

std::shared_ptr<QBCallFaceTimeVideoVC> QBCallFaceTimeVideoVCScene::build() {
  // One Views object is created per build and shared by the addViews, layOut and wiring lambdas,
  // so each scene instance keeps its own views.
  auto views = std::make_shared<Views>();
  return QBCallVCScene::buildFor<QBCallFaceTimeVideoVC>(
      kIdentifier,
      {.controls = QBCallVCScene::Controls::buttons,
       .restyle = restyle,
       .addViews = [views](kit::View& root, Base& base) { addViews(root, base, *views); },
       .layOut = [views](kit::View& root, const Base& base) { layOut(root, base, *views); }},
      [views](QBCallFaceTimeVideoVC& screen) { wire(screen, *views); });
}
