#include "storyboard/TelegramSceneLayout.h"

#include <algorithm>
#include <string>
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
// The ended look: a wide close button where the buttons were, the rating panel above it.
constexpr double kEndedMargin = 16;  // from the screen's sides
constexpr double kCloseHeight = 50;
constexpr double kCloseRadius = 12;
constexpr double kCloseAboveSafeBottom = 52;  // where the row's bottom edge sits
constexpr double kRatingAboveClose = 24;
constexpr double kRatingRadius = 14;
constexpr double kRatingPadding = 16;
constexpr double kRatingTitleHeight = 22;
constexpr double kStarSide = 36;
constexpr double kStarGap = 12;
constexpr double kStarInset = 3;
constexpr double kRatingHeight =
    kRatingPadding + kRatingTitleHeight + kRatingPadding / 2 + kStarSide + kRatingPadding;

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

/// The frosted rating panel: its title over a row of outlined stars that fill when chosen.
std::shared_ptr<kit::View> makeRatingPanel(Views& v) {
  auto panel = scene::named("viewRating");
  panel->setBackgroundColor(Color::white(1, 0.2));
  panel->layer().setCornerRadius(kRatingRadius);
  v.labelRateCall = scene::label("labelRateCall", Font::system(17, kit::FontWeight::semibold),
                                 Color::whiteColor());
  panel->addSubview(v.labelRateCall);
  for (int star = 1; star <= TelegramSceneLayout::kStars; ++star) {
    auto button =
        scene::roundButton("buttonStar" + std::to_string(star), "ic_star", kStarSide, kStarInset);
    button->setImage(kit::Image::resource("ic_star_fill"), kit::ControlState::selected);
    v.stars.push_back(button);
    panel->addSubview(button);
  }
  return panel;
}

/// The wide close button: white, its word in the background's violet.
std::shared_ptr<kit::Button> makeCloseButton() {
  auto close = scene::named<kit::Button>("buttonClose");
  close->setBackgroundColor(Color::whiteColor());
  close->layer().setCornerRadius(kCloseRadius);
  close->setFont(Font::system(17, kit::FontWeight::semibold));
  close->setTitleColor(TelegramSceneLayout::closeTitleColor());
  return close;
}

void addViews(kit::View& root, Base& base, Views& v, TelegramSceneLayout::Kind kind) {
  v.viewStatusLine =
      ServiceStatusLine::install(root, base, "ic_paper_plane", TelegramSceneLayout::serviceColor());
  v.labelEmojis =
      scene::label("labelEmojis", Font::system(24), Color::whiteColor(), kit::TextAlignment::right);
  root.addSubview(v.labelEmojis);
  // Above the buttons they replace.
  v.viewRating = makeRatingPanel(v);
  v.buttonClose = makeCloseButton();
  scene::addSubviews(root, {v.viewRating, v.buttonClose});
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

void placeEndedLook(const Views& v, kit::Size size, const kit::EdgeInsets& safe) {
  const double width = size.width - 2 * kEndedMargin;
  const double closeTop = size.height - safe.bottom - kCloseAboveSafeBottom - kCloseHeight;
  v.buttonClose->setFrame(kit::Rect::make(kEndedMargin, closeTop, width, kCloseHeight));
  v.viewRating->setFrame(kit::Rect::make(kEndedMargin, closeTop - kRatingAboveClose - kRatingHeight,
                                         width, kRatingHeight));
  v.labelRateCall->setFrame(kit::Rect::make(kRatingPadding, kRatingPadding,
                                            width - 2 * kRatingPadding, kRatingTitleHeight));
  const double count = static_cast<double>(v.stars.size());
  const double rowWidth = count * kStarSide + (count - 1) * kStarGap;
  const double top = v.labelRateCall->frame().maxY() + kRatingPadding / 2;
  double left = (width - rowWidth) / 2;
  for (const auto& star : v.stars) {
    star->setFrame(kit::Rect::make(left, top, kStarSide, kStarSide));
    left += kStarSide + kStarGap;
  }
}

void layOut(kit::View& root, const Base& base, const Views& v) {
  const auto size = root.bounds().size;
  const auto safe = scene::safeArea(root);
  placeEndedLook(v, size, safe);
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
  screen.viewRating = views.viewRating;
  screen.labelRateCall = views.labelRateCall;
  screen.buttonClose = views.buttonClose;
}

void TelegramSceneLayout::wire(QBCallTelegramVideoVC& screen, const Views& views) {
  wire(static_cast<QBCallTelegramAudioVC&>(screen), views);
  screen.viewVideo = views.viewVideo;
  screen.constraintViewVideoTop = views.constraintViewVideoTop;
  screen.constraintViewVideoBottom = views.constraintViewVideoBottom;
}
