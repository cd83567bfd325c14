#include "storyboard/TelegramSceneLayout.h"

#include <algorithm>
#include <vector>

#include "call/TextCase.h"
#include "kit/foundation/Strings.h"
#include "kit/graphics/Image.h"
#include "storyboard/CallPadLayout.h"
#include "storyboard/SceneKit.h"
#include "storyboard/ServiceStatusLine.h"

namespace {

using kit::Color;
using kit::Font;
using Views = TelegramSceneLayout::Views;
using Base = QBCallVCScene::Views;

// Sizes of Telegram's call screen, in points.
constexpr double kStatusGap = 2;
constexpr double kEmojiTop = 8;  // below the safe area
constexpr double kEmojiMargin = 12;
constexpr kit::Size kEmojiLine{150, 32};
constexpr double kPadButtonSide = 56;
constexpr double kPadButtonGap = 36;  // between two buttons of the row
constexpr double kPadGap = 44;        // between the row and the hang-up button, captions included
// Each button is named in small type just under its circle.
constexpr double kCaptionGap = 4;
constexpr double kCaptionHeight = 16;
constexpr double kCaptionWidth = kPadButtonSide + kPadButtonGap - 4;
constexpr double kCaptionFont = 13;
/// The hang-up button's caption: the pad holds it, so that it shows and dims with the row.
constexpr const char* kHangUpCaption = "labelHangUp";

kit::Rect captionFrame(double buttonSide) {
  return kit::Rect::make((buttonSide - kCaptionWidth) / 2, buttonSide + kCaptionGap, kCaptionWidth,
                         kCaptionHeight);
}

/// Telegram names every button under its circle. The pad gives speaker and mute their
/// lower-case captions and the screen the camera's ("camera"); flip and the hang-up
/// button's are the scene's, in the same case.
void captionRow(QBViewPad& pad) {
  CallPadLayout::captionRow(pad,
                            {{"speaker", lowercased(kit::L("t_p_speaker"))},
                             {"faceTime", lowercased(kit::L("t_p_camera"))},
                             {"switchCamera", lowercased(kit::L("t_p_flip"))},
                             {"mute", lowercased(kit::L("t_p_mute"))}},
                            Font::system(kCaptionFont), captionFrame(kPadButtonSide));
  auto hangUp = scene::label(kHangUpCaption, Font::system(kCaptionFont), Color::whiteColor());
  hangUp->setText(lowercased(kit::L("b_end")));
  pad.addSubview(hangUp);
}

void restyle(Base& base, Views& v, TelegramSceneLayout::Kind kind) {
  v.ringingButtonSide = base.buttonCancelSize->constant();
  base.labelCaller->setFont(Font::system(30));
  base.labelStatus->setFont(Font::system(17));
  for (const auto& label : {base.labelCaller, base.labelStatus}) {
    label->setShadowColor(Color::black().withAlpha(0.35));
    label->setShadowOffset({0, 1});
  }
  // Speaker, video and mute; the video call's camera is on, so its flip button shows too.
  std::vector<CallPadLayout::RowSlot> slots = {
      {"speaker", "ic_pad_speaker"}, {"faceTime", "ic_pad_facetime"}, {"mute", "ic_pad_mute"}};
  if (kind == TelegramSceneLayout::Kind::video) {
    slots.insert(slots.begin() + 2, {"switchCamera", "ic_pad_switch_camera"});
    base.buttonAnswer->setImage(kit::Image::resource("ic_pad_facetime"));
  }
  v.rowButtons = static_cast<double>(slots.size());
  base.viewPad = CallPadLayout::makeRowPad(
      kit::Rect::make(0, 0, v.rowButtons * (kPadButtonSide + kPadButtonGap), kPadButtonSide), slots,
      kPadButtonSide);
  captionRow(*base.viewPad);
}

void addViews(kit::View& root, Base& base, Views& v, TelegramSceneLayout::Kind kind) {
  v.viewStatusLine =
      ServiceStatusLine::install(root, base, "ic_paper_plane", TelegramSceneLayout::serviceColor());
  v.labelEmojis =
      scene::label("labelEmojis", Font::system(24), Color::whiteColor(), kit::TextAlignment::right);
  root.addSubview(v.labelEmojis);
  if (kind == TelegramSceneLayout::Kind::audio) return;

  v.viewVideo = scene::named("viewVideo");
  v.viewVideo->setClipsToBounds(true);
  v.viewVideo->setBackgroundColor(Color::black());
  v.constraintViewVideoTop = std::make_shared<kit::LayoutConstraint>(root.self<kit::View>(), 0);
  v.constraintViewVideoBottom = std::make_shared<kit::LayoutConstraint>(root.self<kit::View>(), 0);
  // Under everything the scene shows (the screen puts its picture and blur below it).
  root.insertSubview(v.viewVideo, 0);
}

/// The hang-up button's caption under it, in the pad's coordinates; only once the decline
/// button has grown into the hang-up button (the video screen shows the pad while ringing).
void placeHangUpCaption(const Base& base, const Views& v, const kit::Rect& row) {
  kit::View* caption = base.viewPad->findByName(kHangUpCaption);
  if (!caption) return;
  const double side = base.buttonCancelSize->constant();
  caption->setHidden(side == v.ringingButtonSide);
  const double top = base.buttonCancel->center().y + side / 2 + kCaptionGap - row.minY();
  caption->setFrame(
      kit::Rect::make((row.width() - kCaptionWidth) / 2, top, kCaptionWidth, kCaptionHeight));
}

void layOut(kit::View& root, const Base& base, const Views& v) {
  const auto size = root.bounds().size;
  const auto safe = scene::safeArea(root);
  ServiceStatusLine::place(*v.viewStatusLine, base.labelCaller->frame().maxY() + kStatusGap,
                           size.width);
  v.labelEmojis->setFrame(kit::Rect::make(size.width - kEmojiMargin - kEmojiLine.width,
                                          safe.top + kEmojiTop, kEmojiLine.width,
                                          kEmojiLine.height));
  // The decline button keeps its leading edge as it grows into the hang-up button.
  // (Its centre, not its frame: the frame includes the glide to the anchor.)
  const auto centre = base.buttonCancel->center();
  const double side = base.buttonCancelSize->constant();
  const double left = centre.x - v.ringingButtonSide / 2;
  base.buttonCancel->setFrame(kit::Rect::make(left, centre.y - side / 2, side, side));
  // The row, centred, stays clear of the reminder and message row (the video screen shows
  // it dimmed while ringing).
  const double padBottom =
      std::min(centre.y - side / 2, base.viewAdditionalPad->frame().minY()) - kPadGap;
  const double rowWidth = v.rowButtons * (kPadButtonSide + kPadButtonGap);
  const auto row = kit::Rect::make((size.width - rowWidth) / 2, padBottom - kPadButtonSide,
                                   rowWidth, kPadButtonSide);
  base.viewPad->setFrame(row);
  placeHangUpCaption(base, v, row);
  if (!v.viewVideo) return;
  const double top = v.constraintViewVideoTop->constant();
  const double bottom = size.height + v.constraintViewVideoBottom->constant();
  v.viewVideo->setFrame(kit::Rect::make(0, top, size.width, bottom - top));
}

}  // namespace

QBCallVCScene::Theme TelegramSceneLayout::theme(Kind kind, const std::shared_ptr<Views>& views) {
  return {
      .controls = QBCallVCScene::Controls::buttons,
      .restyle = [views, kind](Base& base) { restyle(base, *views, kind); },
      .addViews = [views, kind](kit::View& root,
                                Base& base) { addViews(root, base, *views, kind); },
      .layOut = [views](kit::View& root, const Base& base) { layOut(root, base, *views); },
  };
}

void TelegramSceneLayout::wire(QBCallTelegramAudioVC& screen, const Views& views) {
  screen.labelEmojis = views.labelEmojis;
}

void TelegramSceneLayout::wire(QBCallTelegramVideoVC& screen, const Views& views) {
  wire(static_cast<QBCallTelegramAudioVC&>(screen), views);
  screen.viewVideo = views.viewVideo;
  screen.constraintViewVideoTop = views.constraintViewVideoTop;
  screen.constraintViewVideoBottom = views.constraintViewVideoBottom;
}
