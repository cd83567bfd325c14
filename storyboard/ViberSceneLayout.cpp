#include "storyboard/ViberSceneLayout.h"

#include <algorithm>
#include <cmath>

#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "storyboard/CallPadLayout.h"
#include "storyboard/SceneKit.h"
#include "storyboard/ServiceStatusLine.h"

namespace {

using kit::Color;
using kit::Font;
using kit::FontWeight;
using Views = ViberSceneLayout::Views;
using Base = QBCallVCScene::Views;

// Sizes of Viber's call screen, in points.
constexpr double kCallerTop = 56;
constexpr double kStatusGap = 2;
constexpr double kPanelGap = 14;  // under the status line
constexpr double kPanelHeight = 30;
constexpr double kPanelPadding = 14;
constexpr double kPanelGlyph = 16;
constexpr double kPanelGlyphGap = 6;
constexpr double kQualityGap = 10;  // under the panel
constexpr double kQualityHeight = 16;
constexpr double kQualityWordGap = 4;
constexpr double kPadGap = 28;  // between the quality line and the pad, at the least
// Over the video the quality line sits on a dark pill, its two words' backgrounds meeting.
constexpr double kScrimHeight = 22;
constexpr double kScrimPadding = 8;  // at both ends, and between the words
// video
constexpr double kNavBarHeight = 64;
constexpr double kCallerBarHeight = 30;
constexpr double kPaneHeight = 96;
constexpr double kPadButtonSide = 56;
constexpr double kCameraGap = 12;

/// The panel's width for its glyph and word.
double panelWidth(const Views& v) {
  const double word = v.labelViber->sizeThatFits({200, kPanelHeight}).width;
  return kPanelPadding + kPanelGlyph + kPanelGlyphGap + word + kPanelPadding;
}

/// The Viber panel: the service's glyph and name on a translucent purple pill (the
/// screen gives it the white border and the corners).
std::shared_ptr<kit::View> makePanel(Views& v) {
  auto panel = scene::named("viewViber");
  panel->setBackgroundColor(ViberSceneLayout::serviceColor().withAlpha(0.45));
  v.imageViewViber = scene::glyph("imageViewViber", "ic_phone");
  v.labelViber = scene::label("labelViber", Font::system(15, FontWeight::semibold),
                              Color::whiteColor(), kit::TextAlignment::left);
  v.labelViber->setText("Viber");  // the service's own name, never translated
  scene::addSubviews(*panel, {v.imageViewViber, v.labelViber});
  panel->setLayoutHandler([glyph = std::weak_ptr<kit::View>(v.imageViewViber),
                           word = std::weak_ptr<kit::View>(v.labelViber)](kit::View& view) {
    auto icon = glyph.lock();
    auto label = word.lock();
    if (!icon || !label) return;
    const double height = view.bounds().height();
    icon->setFrame(
        kit::Rect::make(kPanelPadding, (height - kPanelGlyph) / 2, kPanelGlyph, kPanelGlyph));
    const double left = kPanelPadding + kPanelGlyph + kPanelGlyphGap;
    label->setFrame(kit::Rect::make(left, 0, view.bounds().width() - left - kPanelPadding, height));
  });
  return panel;
}

/// Shows `icon` on a pad button in place of the phone's one.
void setPadIcon(const kit::Outlet<QBViewPadButton>& outlet, const char* icon) {
  auto padButton = outlet.lock();
  auto button = padButton ? padButton->button.lock() : nullptr;
  if (button) button->setImage(kit::Image::named(icon));
}

/// The ringing look of the phone's own screen, in Viber's type sizes.
void restyle(Base& base) {
  base.labelCaller->setFont(Font::system(30));
  base.labelStatus->setFont(Font::system(17));
  for (const auto& label : {base.labelCaller, base.labelStatus}) {
    label->setShadowColor(Color::black().withAlpha(0.35));
    label->setShadowOffset({0, 1});
  }
  base.callerTop->setConstant(kCallerTop);
  // Viber's captions name a chat and an added person where the phone has keypad and add.
  setPadIcon(base.viewPad->keypad, "ic_message");
  setPadIcon(base.viewPad->call, "ic_add_user");
}

void restyleVideo(Base& base) {
  restyle(base);
  base.viewPad = CallPadLayout::makeRowPad(kit::Rect::make(0, 0, 390, kPaneHeight),
                                           {{"switchCamera", "ic_pad_switch_camera"},
                                            {"faceTime", "ic_pad_facetime"},
                                            {"", ""},
                                            {"mute", "ic_pad_mute"},
                                            {"speaker", "ic_pad_speaker"}},
                                           kPadButtonSide);
  base.buttonAnswer->setImage(kit::Image::resource("ic_pad_facetime"));
  // The hang-up button lives in the anchor once answered, so the anchor passes touches.
  base.viewAnchorCenter->setUserInteractionEnabled(true);
}

void addVideoViews(kit::View& root, Base& base, Views& v) {
  const std::weak_ptr<kit::View> owner = root.self<kit::View>();
  v.constraintLabelCallerTop = std::make_shared<kit::LayoutConstraint>(owner, kCallerTop);
  v.constraintLabelCallerLeft = std::make_shared<kit::LayoutConstraint>(owner, 0);
  v.constraintViewVideoTop = std::make_shared<kit::LayoutConstraint>(owner, 0);
  v.constraintViewVideoBottom = std::make_shared<kit::LayoutConstraint>(owner, 0);
  v.viewVideo = scene::named("viewVideo");
  v.viewVideo->setClipsToBounds(true);
  v.viewVideo->setBackgroundColor(Color::black());
  v.viewCamera = scene::named<FLCameraView>("viewCamera");
  v.viewPreNavBar = scene::named("viewPreNavBar");
  v.viewNavBar = scene::named("viewNavBar");
  v.viewPadPane = scene::named("viewPadPane");
  // Video and tile under everything the scene shows (the screen puts its picture and
  // blur below them); the bars under the name; the pane under the pad.
  root.insertSubview(v.viewVideo, 0);
  root.insertSubview(v.viewCamera, 1);
  const auto& subviews = root.subviews();
  const auto at = [&](const kit::View& view) {
    return static_cast<std::size_t>(
        std::find_if(subviews.begin(), subviews.end(),
                     [&](const auto& subview) { return subview.get() == &view; }) -
        subviews.begin());
  };
  root.insertSubview(v.viewPadPane, at(*base.viewPad));
  root.insertSubview(v.viewNavBar, at(*base.labelCaller));
  root.insertSubview(v.viewPreNavBar, at(*v.viewNavBar));
}

/// Over a bright video a shadow does not carry the small words: the two labels get a dark
/// background each, rounded on their outer ends, so that together they make one pill that
/// shows, dims and hides with the words.
void addQualityScrim(const Views& v) {
  const Color scrim = Color::black().withAlpha(0.5);
  const auto round = [&](kit::Label& label, kit::CornerMask corners) {
    label.setBackgroundColor(scrim);
    label.layer().setCornerRadius(kScrimHeight / 2);
    label.layer().setMaskedCorners(corners);
  };
  round(*v.labelConectionQuality,
        {.topLeft = true, .topRight = false, .bottomLeft = true, .bottomRight = false});
  round(*v.labelConectionQualityValue,
        {.topLeft = false, .topRight = true, .bottomLeft = false, .bottomRight = true});
  v.labelConectionQualityValue->setTextAlignment(kit::TextAlignment::center);
}

void addViews(kit::View& root, Base& base, Views& v, ViberSceneLayout::Kind kind) {
  v.ringingHangUpSide = base.buttonCancelSize->constant();
  v.viewStatusLine =
      ServiceStatusLine::install(root, base, "ic_phone", ViberSceneLayout::serviceColor());
  v.viewViber = makePanel(v);
  v.labelConectionQuality =
      scene::label("labelConectionQuality", Font::system(12), Color::whiteColor().withAlpha(0.8),
                   kit::TextAlignment::right);
  v.labelConectionQualityValue = scene::label("labelConectionQualityValue", Font::system(12),
                                              Color::systemRed(), kit::TextAlignment::left);
  for (const auto& label : {v.labelConectionQuality, v.labelConectionQualityValue}) {
    label->setShadowColor(Color::black().withAlpha(0.6));
    label->setShadowOffset({0, 1});
  }
  scene::addSubviews(root, {v.viewViber, v.labelConectionQuality, v.labelConectionQualityValue});
  if (kind == ViberSceneLayout::Kind::video) {
    addQualityScrim(v);
    addVideoViews(root, base, v);
  }
}

/// The quality caption and value side by side, centred together at `top`; on the video,
/// on their pill (the caption's text at its right edge, the value's in its middle), whose
/// halves meet on a whole point.
void placeQualityLine(const Views& v, double top, double width) {
  double caption = v.labelConectionQuality->sizeThatFits({width, kQualityHeight}).width;
  double value = v.labelConectionQualityValue->sizeThatFits({width, kQualityHeight}).width;
  double height = kQualityHeight;
  double gap = kQualityWordGap;
  if (v.viewVideo) {
    caption = std::ceil(caption) + kScrimPadding;
    value = std::ceil(value) + 2 * kScrimPadding;
    height = kScrimHeight;
    gap = 0;
  }
  double left = (width - caption - gap - value) / 2;
  if (v.viewVideo) left = std::round(left);
  v.labelConectionQuality->setFrame(kit::Rect::make(left, top, caption, height));
  v.labelConectionQualityValue->setFrame(kit::Rect::make(left + caption + gap, top, value, height));
}

/// The decline button grows from its leading edge (the screen's shift centres it).
void keepHangUpLeadingEdge(const Base& base, const Views& v) {
  auto& hangUp = *base.buttonCancel;
  if (hangUp.superview() == base.viewAnchorCenter.get()) return;
  // The default layout centres it; the centre is untouched by the screen's shift.
  const double growth = hangUp.bounds().width() - v.ringingHangUpSide;
  hangUp.setCenter({hangUp.center().x + growth / 2, hangUp.center().y});
}

/// Answered video: the name in the top bar, as the constraints place it.
void placeCallerInBar(const Base& base, const Views& v, double safeTop, double width) {
  const double left = v.constraintLabelCallerLeft->constant();
  if (left <= 0) return;
  base.labelCaller->setFrame(kit::Rect::make(left, safeTop + v.constraintLabelCallerTop->constant(),
                                             width - 2 * left, kCallerBarHeight));
}

void layOutVideo(kit::View& root, const Base& base, const Views& v) {
  const auto size = root.bounds().size;
  const auto safe = scene::safeArea(root);
  const double videoTop = safe.top - v.constraintViewVideoTop->constant();
  const double videoBottom = size.height - safe.bottom - v.constraintViewVideoBottom->constant();
  v.viewVideo->setFrame(kit::Rect::make(0, videoTop, size.width, videoBottom - videoTop));
  v.viewPreNavBar->setFrame(kit::Rect::make(0, 0, size.width, safe.top));
  v.viewNavBar->setFrame(kit::Rect::make(0, safe.top, size.width, kNavBarHeight));
  const auto tile = ViberSceneLayout::kCameraTileSize;
  // At the top right, under the quality line.
  v.viewCamera->setFrame(kit::Rect::make(size.width - kCameraGap - tile.width,
                                         v.labelConectionQuality->frame().maxY() + kCameraGap,
                                         tile.width, tile.height));
  const double paneTop = size.height - safe.bottom - kPaneHeight;
  v.viewPadPane->setFrame(kit::Rect::make(0, paneTop, size.width, kPaneHeight + safe.bottom));
  const auto pad = kit::Rect::make(0, paneTop, size.width, kPaneHeight);
  base.viewPad->setFrame(pad);
  if (base.buttonCancel->superview() == base.viewAnchorCenter.get()) {
    const double side = base.buttonCancelSize->constant();
    base.buttonCancel->setFrame(kit::Rect::make(-side / 2, pad.midY() - side / 2, side, side));
  }
}

void layOut(kit::View& root, const Base& base, const Views& v) {
  const auto size = root.bounds().size;
  const auto safe = scene::safeArea(root);
  if (v.viewVideo) placeCallerInBar(base, v, safe.top, size.width);
  ServiceStatusLine::place(*v.viewStatusLine, base.labelCaller->frame().maxY() + kStatusGap,
                           size.width);
  const double panelTop = std::max(v.viewStatusLine->frame().maxY() + kPanelGap,
                                   v.viewNavBar ? safe.top + kNavBarHeight + kPanelGap : 0.0);
  v.viewViber->setFrame(scene::centredAt(size.width / 2, panelTop, {panelWidth(v), kPanelHeight}));
  const double qualityTop = v.viewViber->frame().maxY() + kQualityGap;
  placeQualityLine(v, qualityTop, size.width);
  keepHangUpLeadingEdge(base, v);
  if (v.viewVideo) return layOutVideo(root, base, v);

  // The grid sits under the quality line, and above the hang-up button.
  auto pad = base.viewPad->frame();
  const double padTop = std::max(pad.minY(), qualityTop + kQualityHeight + kPadGap);
  pad.origin.y = std::min(padTop, base.buttonCancel->frame().minY() - pad.height());
  base.viewPad->setFrame(pad);
}

}  // namespace

QBCallVCScene::Theme ViberSceneLayout::theme(Kind kind, const std::shared_ptr<Views>& views) {
  return {
      .controls = QBCallVCScene::Controls::buttons,
      .restyle = kind == Kind::audio ? QBCallVCScene::Restyle(restyle) : restyleVideo,
      .addViews = [views, kind](kit::View& root,
                                Base& base) { addViews(root, base, *views, kind); },
      .layOut = [views](kit::View& root, const Base& base) { layOut(root, base, *views); },
  };
}

void ViberSceneLayout::wire(QBCallViberAudioVC& screen, const Views& views) {
  screen.viewViber = views.viewViber;
  screen.labelConectionQuality = views.labelConectionQuality;
  screen.labelConectionQualityValue = views.labelConectionQualityValue;
}

void ViberSceneLayout::wire(QBCallViberVideoVC& screen, const Views& views) {
  wire(static_cast<QBCallViberAudioVC&>(screen), views);
  screen.viewPreNavBar = views.viewPreNavBar;
  screen.viewNavBar = views.viewNavBar;
  screen.constraintLabelCallerTop = views.constraintLabelCallerTop;
  screen.constraintLabelCallerLeft = views.constraintLabelCallerLeft;
  screen.viewPadPane = views.viewPadPane;
  screen.viewVideo = views.viewVideo;
  screen.viewCamera = views.viewCamera;
  screen.constraintViewVideoTop = views.constraintViewVideoTop;
  screen.constraintViewVideoBottom = views.constraintViewVideoBottom;
}
