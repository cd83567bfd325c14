#include "storyboard/ZoomSceneLayout.h"

#include <algorithm>
#include <utility>

#include "call/QBViewPad.h"
#include "call/QBViewPadButton.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Image.h"
#include "kit/ui/RoundedImageView.h"
#include "storyboard/CallPadLayout.h"
#include "storyboard/SceneKit.h"
#include "storyboard/ServiceStatusLine.h"

namespace {

using kit::Color;
using kit::Font;
using kit::FontWeight;
using Views = ZoomSceneLayout::Views;
using Base = QBCallVCScene::Views;

// Sizes of Zoom's meeting view, in points.
constexpr double kCallerTop = 56;
constexpr double kStatusGap = 2;
constexpr double kBarHeight = 48;
constexpr double kBarPadding = 16;
constexpr double kBarGlyph = 24;
constexpr double kBarGlyphGap = 18;
constexpr double kShieldSize = 14;
constexpr double kShieldGap = 5;
constexpr double kLeaveSize[] = {72, 30};
constexpr double kAvatarSize = 150;
constexpr double kAvatarCornerRadius = 16;
constexpr double kAvatarNameGap = 12;  // between the picture and the name under it
constexpr double kAvatarNameHeight = 24;
constexpr double kAvatarNameMargin = 16;  // from the screen's sides
constexpr double kToolbarHeight = 64;
constexpr double kToolbarButtonSide = 40;
// Each toolbar item is a glyph over a small caption, inside the bar's height.
constexpr double kToolbarCaptionTop = 36;  // in the item, just under its glyph
constexpr double kToolbarCaptionHeight = 14;
constexpr double kToolbarCaptionWidth = 74;
constexpr double kToolbarCaptionFont = 11;
constexpr double kCameraGap = 10;

Color barColor() {
  return Color::hex(0x1A1A1A);
}

/// Zoom's toolbar names every item under its glyph ("Mute", "Video", "Participants"...),
/// where the phone's row pads show none.
void captionToolbar(QBViewPad& pad) {
  CallPadLayout::captionRow(
      pad,
      {{"mute", kit::L("t_p_mute")},
       {"faceTime", kit::L("t_p_videocall")},
       {"speaker", kit::L("t_p_speaker")},
       {"switchCamera", kit::L("t_p_flip")},
       {"contacts", kit::L("t_p_participants")},
       {"call", kit::L("t_p_more")}},
      Font::system(kToolbarCaptionFont),
      kit::Rect::make((kToolbarButtonSide - kToolbarCaptionWidth) / 2, kToolbarCaptionTop,
                      kToolbarCaptionWidth, kToolbarCaptionHeight));
}

/// Zoom's toolbar runs down to the screen's edge: a strip of its colour hangs under it,
/// over the home indicator's band (placed by layOut), and moves and fades with it.
constexpr const char* kHomeStrip = "toolbarHomeStrip";

void addHomeStrip(QBViewPad& pad) {
  auto strip = kit::make<kit::View>();
  strip->setName(kHomeStrip);
  strip->setBackgroundColor(barColor());
  strip->setUserInteractionEnabled(false);
  pad.addSubview(strip);
}

/// The ringing look of the phone's own screen, in Zoom's type sizes.
void restyle(Base& base) {
  base.labelCaller->setFont(Font::system(30));
  base.labelStatus->setFont(Font::system(17));
  for (const auto& label : {base.labelCaller, base.labelStatus}) {
    label->setShadowColor(Color::black().withAlpha(0.35));
    label->setShadowOffset({0, 1});
  }
  base.callerTop->setConstant(kCallerTop);
  // The toolbar: mute, video, speaker, participants and more (the add-call button).
  base.viewPad = CallPadLayout::makeRowPad(kit::Rect::make(0, 0, 390, kToolbarHeight),
                                           {{"mute", "ic_pad_mute"},
                                            {"faceTime", "ic_pad_facetime"},
                                            {"speaker", "ic_pad_speaker"},
                                            {"contacts", "ic_pad_contacts"},
                                            {"call", "ic_pad_more"}},
                                           kToolbarButtonSide);
  base.viewPad->setBackgroundColor(barColor());
  captionToolbar(*base.viewPad);
  addHomeStrip(*base.viewPad);
}

void restyleVideo(Base& base) {
  restyle(base);
  base.viewPad = CallPadLayout::makeRowPad(kit::Rect::make(0, 0, 390, kToolbarHeight),
                                           {{"mute", "ic_pad_mute"},
                                            {"faceTime", "ic_pad_facetime"},
                                            {"switchCamera", "ic_pad_switch_camera"},
                                            {"contacts", "ic_pad_contacts"},
                                            {"call", "ic_pad_more"}},
                                           kToolbarButtonSide);
  base.viewPad->setBackgroundColor(barColor());
  captionToolbar(*base.viewPad);
  addHomeStrip(*base.viewPad);
  base.buttonAnswer->setImage(kit::Image::resource("ic_pad_facetime"));
}

/// The meeting bar: audio and flip glyphs, the title with its lock, the leave button.
std::shared_ptr<kit::View> makeBar(Views& v) {
  auto bar = scene::named("viewNavbar");
  bar->setBackgroundColor(barColor());
  v.imageViewAudio = scene::glyph("imageViewAudio", "ic_pad_speaker");
  v.imageViewFlip = scene::glyph("imageViewFlip", "ic_pad_switch_camera");
  v.labelZoom = scene::label("labelZoom", Font::system(17, FontWeight::semibold),
                             Color::whiteColor(), kit::TextAlignment::left);
  v.labelZoom->setText("Zoom");  // the service's own name, never translated
  v.imageViewShield = scene::glyph("imageViewShield", "ic_lock");
  v.imageViewShield->setTintColor(Color::systemGreen());
  v.buttonCancelAlt = scene::named<kit::Button>(
      "buttonCancelAlt", kit::Rect::make(0, 0, kLeaveSize[0], kLeaveSize[1]));
  v.buttonCancelAlt->setBackgroundColor(Color::systemRed());
  v.buttonCancelAlt->setFont(Font::system(15, FontWeight::semibold));
  v.buttonCancelAlt->setTitleColor(Color::whiteColor());
  scene::addSubviews(
      *bar, {v.imageViewAudio, v.imageViewFlip, v.imageViewShield, v.labelZoom, v.buttonCancelAlt});
  return bar;
}

void addViews(kit::View& root, Base& base, Views& v, ZoomSceneLayout::Kind kind) {
  v.viewStatusLine =
      ServiceStatusLine::install(root, base, "ic_pad_facetime", ZoomSceneLayout::serviceColor());
  // The picture keeps to its rounded corners and the name hangs under it, inside it in the
  // tree, so that it shows and fades with the picture.
  v.imageViewAvatar = scene::named<kit::RoundedImageView>("imageViewAvatar");
  v.imageViewAvatar->setContentMode(kit::ContentMode::aspectFill);
  v.imageViewAvatar->layer().setCornerRadius(kAvatarCornerRadius);
  v.labelAvatarName = scene::label("labelAvatarName", Font::system(17), Color::whiteColor());
  v.imageViewAvatar->addSubview(v.labelAvatarName);
  v.viewNavbar = makeBar(v);
  scene::addSubviews(root, {v.imageViewAvatar, v.viewNavbar});
  if (kind == ZoomSceneLayout::Kind::audio) return;

  v.viewVideo = scene::named("viewVideo");
  v.viewVideo->setClipsToBounds(true);
  v.viewVideo->setBackgroundColor(Color::black());
  v.viewCamera = scene::named<FLCameraView>("viewCamera");
  // Under everything the scene shows (the screen puts its picture and blur below them).
  root.insertSubview(v.viewVideo, 0);
  root.insertSubview(v.viewCamera, 1);
}

void layOutBar(const Views& v) {
  const auto bar = v.viewNavbar->bounds();
  const double glyphTop = (bar.height() - kBarGlyph) / 2;
  v.imageViewAudio->setFrame(kit::Rect::make(kBarPadding, glyphTop, kBarGlyph, kBarGlyph));
  v.imageViewFlip->setFrame(
      kit::Rect::make(kBarPadding + kBarGlyph + kBarGlyphGap, glyphTop, kBarGlyph, kBarGlyph));
  const double title = v.labelZoom->sizeThatFits({bar.width(), bar.height()}).width;
  const double left = (bar.width() - kShieldSize - kShieldGap - title) / 2;
  v.imageViewShield->setFrame(
      kit::Rect::make(left, (bar.height() - kShieldSize) / 2, kShieldSize, kShieldSize));
  v.labelZoom->setFrame(kit::Rect::make(left + kShieldSize + kShieldGap, 0, title, bar.height()));
  v.buttonCancelAlt->setFrame(kit::Rect::make(bar.width() - kBarPadding - kLeaveSize[0],
                                              (bar.height() - kLeaveSize[1]) / 2, kLeaveSize[0],
                                              kLeaveSize[1]));
}

/// The caller's name under the meeting view's picture, as wide as the screen allows. It
/// repeats the name the screen writes into the caller label (faded out in the meeting).
void placeAvatarName(const Base& base, const Views& v, double screenWidth) {
  v.labelAvatarName->setText(base.labelCaller->text());
  const double width = screenWidth - 2 * kAvatarNameMargin;
  v.labelAvatarName->setFrame(kit::Rect::make(
      (kAvatarSize - width) / 2, kAvatarSize + kAvatarNameGap, width, kAvatarNameHeight));
}

void layOut(kit::View& root, const Base& base, const Views& v) {
  const auto size = root.bounds().size;
  const auto safe = scene::safeArea(root);
  ServiceStatusLine::place(*v.viewStatusLine, base.labelCaller->frame().maxY() + kStatusGap,
                           size.width);
  // Frames only: the screen moves the bar and the toolbar out and in with transforms.
  v.viewNavbar->setFrame(kit::Rect::make(0, safe.top, size.width, kBarHeight));
  layOutBar(v);
  const double toolbarTop = size.height - safe.bottom - kToolbarHeight;
  base.viewPad->setFrame(kit::Rect::make(0, toolbarTop, size.width, kToolbarHeight));
  if (kit::View* strip = base.viewPad->findByName(kHomeStrip)) {
    strip->setFrame(kit::Rect::make(0, kToolbarHeight, size.width, safe.bottom));
  }
  const double middle = (safe.top + kBarHeight + toolbarTop) / 2;
  v.imageViewAvatar->setFrame(scene::centred({size.width / 2, middle}, {kAvatarSize, kAvatarSize}));
  placeAvatarName(base, v, size.width);
  if (!v.viewVideo) return;
  v.viewVideo->setFrame(kit::Rect::make(0, 0, size.width, size.height));
  const auto tile = ZoomSceneLayout::kCameraTileSize;
  v.viewCamera->setFrame(kit::Rect::make(size.width - kCameraGap - tile.width,
                                         safe.top + kBarHeight + kCameraGap, tile.width,
                                         tile.height));
}

}  // namespace

QBCallVCScene::Theme ZoomSceneLayout::theme(Kind kind, const std::shared_ptr<Views>& views) {
  return {
      .controls = QBCallVCScene::Controls::buttons,
      .restyle = kind == Kind::audio ? QBCallVCScene::Restyle(restyle) : restyleVideo,
      .addViews = [views, kind](kit::View& root,
                                Base& base) { addViews(root, base, *views, kind); },
      .layOut = [views](kit::View& root, const Base& base) { layOut(root, base, *views); },
  };
}

void ZoomSceneLayout::wire(QBCallZoomAudioVC& screen, const Views& views) {
  screen.buttonCancelAlt = views.buttonCancelAlt;
  screen.viewNavbar = views.viewNavbar;
  screen.imageViewAvatar = views.imageViewAvatar;
}

void ZoomSceneLayout::wire(QBCallZoomVideoVC& screen, const Views& views) {
  wire(static_cast<QBCallZoomAudioVC&>(screen), views);
  screen.viewVideo = views.viewVideo;
  screen.viewCamera = views.viewCamera;
}
