#include "storyboard/QBCallVCScene.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "call/QBViewPad.h"
#include "call/QBViewSlideToAnswer.h"
#include "kit/graphics/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"
#include "storyboard/CallPadLayout.h"
#include "storyboard/SceneRegistration.h"

namespace {

using kit::Color;
using kit::Font;
using kit::FontWeight;
using kit::Rect;

// Sizes of the phone's own incoming call screen, in points.
constexpr double kServiceIconSize = 24;
constexpr double kCallerHeight = 44;
constexpr double kStatusHeight = 24;
constexpr double kSideMargin = 24;
constexpr double kSlideHeight = 75;
constexpr double kSlideMaxWidth = 300;
constexpr double kAdditionalRowHeight = 64;
constexpr double kGlyphSize = 28;
constexpr double kAnswerButtonSize = 75;
constexpr double kCaptionHeight = 20;
constexpr double kAnnotationWidth = 280;     // the hints wrap at this width
constexpr double kAnnotationPadding = 20;    // left and right of the text in the quit hint's box

/// The layout constants of the scene, read by its layout handler.
struct CallLayout {
  std::shared_ptr<kit::LayoutConstraint> callerTop;         // below the safe area
  std::shared_ptr<kit::LayoutConstraint> slideBottom;       // above the safe area
  std::shared_ptr<kit::LayoutConstraint> additionalBottom;  // gap above the slide panel
  std::shared_ptr<kit::LayoutConstraint> buttonCancelSize;
  std::shared_ptr<kit::LayoutConstraint> labelStatusLeft;
};

/// The views the layout handler places (weak: the root view owns them).
struct CallViews {
  std::weak_ptr<kit::ImageView> service;
  std::weak_ptr<kit::Label> caller, status, remindMe, message, cancelCaption, acceptCaption;
  std::weak_ptr<kit::Label> annotation;
  std::weak_ptr<kit::View> additional, pad, slide, anchorCenter;
  std::weak_ptr<kit::ImageView> remindGlyph, messageGlyph;
  std::weak_ptr<kit::Button> cancel, answer;
};

std::shared_ptr<kit::Label> makeLabel(const std::string& name, Font font, Color color) {
  auto label = kit::make<kit::Label>();
  label->setName(name);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(kit::TextAlignment::center);
  return label;
}

/// A white glyph from the icon set (nothing drawn when the package lacks it).
std::shared_ptr<kit::ImageView> makeGlyph(const std::string& name, const std::string& icon) {
  auto glyph = kit::make<kit::ImageView>(kit::Image::resource(icon));
  glyph->setName(name);
  glyph->setRenderingMode(kit::ImageRenderingMode::alwaysTemplate);
  glyph->setTintColor(Color::whiteColor());
  glyph->setContentMode(kit::ContentMode::aspectFit);
  return glyph;
}

/// The green rounded square with a handset: a generic "phone call" mark.
std::shared_ptr<kit::ImageView> makeServiceIcon() {
  auto icon = makeGlyph("imageViewService", "ic_phone");
  icon->setBackgroundColor(Color::systemGreen());
  icon->setClipsToBounds(true);
  return icon;
}

std::shared_ptr<kit::Button> makeRoundButton(const std::string& name, const std::string& icon) {
  auto button = kit::make<kit::Button>(Rect::make(0, 0, kAnswerButtonSize, kAnswerButtonSize));
  button->setName(name);
  button->setImage(kit::Image::resource(icon));
  button->setImageRendersAsTemplate(true);
  button->setTintColor(Color::whiteColor());
  button->setImageEdgeInsets({22, 22, 22, 22});
  button->setClipsToBounds(true);
  return button;
}

kit::EdgeInsets safeArea(const kit::View& root) {
  if (auto* window = root.window()) return window->safeAreaInsets();
  return kit::Screen::main().safeAreaInsets();
}

void layOut(kit::View& root, const CallLayout& layout, const CallViews& views) {
  const auto size = root.bounds().size;
  const auto safe = safeArea(root);
  const double centerX = size.width / 2;
  const double contentWidth = size.width - 2 * kSideMargin;

  const double callerTop = safe.top + layout.callerTop->constant();
  if (auto icon = views.service.lock()) {
    icon->setFrame(Rect::make(centerX - kServiceIconSize / 2, callerTop - kServiceIconSize - 10,
                              kServiceIconSize, kServiceIconSize));
  }
  if (auto caller = views.caller.lock()) {
    caller->setFrame(Rect::make(kSideMargin, callerTop, contentWidth, kCallerHeight));
  }
  if (auto status = views.status.lock()) {
    const double left = kSideMargin + layout.labelStatusLeft->constant();
    status->setFrame(Rect::make(left, callerTop + kCallerHeight + 2,
                                size.width - left - kSideMargin, kStatusHeight));
  }

  const double slideWidth = std::min(kSlideMaxWidth, size.width - 2 * 45);
  const double slideTop = size.height - safe.bottom - layout.slideBottom->constant() - kSlideHeight;
  if (auto slide = views.slide.lock()) {
    slide->setFrame(Rect::make(centerX - slideWidth / 2, slideTop, slideWidth, kSlideHeight));
  }

  // The reminder and message actions sit over the two halves of the slide panel.
  const double rowTop = slideTop - layout.additionalBottom->constant() - kAdditionalRowHeight;
  if (auto row = views.additional.lock()) {
    row->setFrame(Rect::make(0, rowTop, size.width, kAdditionalRowHeight));
  }
  const double quarter = size.width / 4;
  const std::pair<std::weak_ptr<kit::ImageView>, std::weak_ptr<kit::Label>> actions[] = {
      {views.remindGlyph, views.remindMe}, {views.messageGlyph, views.message}};
  for (std::size_t column = 0; column < 2; ++column) {
    const double x = quarter * (1 + 2 * static_cast<double>(column)) + (column ? -12 : 12);
    if (auto glyph = actions[column].first.lock()) {
      glyph->setFrame(Rect::make(x - kGlyphSize / 2, 4, kGlyphSize, kGlyphSize));
    }
    if (auto caption = actions[column].second.lock()) {
      caption->setFrame(Rect::make(x - 70, 4 + kGlyphSize + 8, 140, kCaptionHeight));
    }
  }

  // Answer and decline, left and right at the slide panel's height.
  const double buttonSize = layout.buttonCancelSize->constant();
  const double buttonTop = slideTop + kSlideHeight / 2 - buttonSize / 2 - 10;
  const double buttonInset = size.width * 0.2;
  const std::pair<std::weak_ptr<kit::Button>, std::weak_ptr<kit::Label>> buttons[] = {
      {views.cancel, views.cancelCaption}, {views.answer, views.acceptCaption}};
  for (std::size_t column = 0; column < 2; ++column) {
    const double x = column ? size.width - buttonInset : buttonInset;
    if (auto button = buttons[column].first.lock()) {
      button->setFrame(Rect::make(x - buttonSize / 2, buttonTop, buttonSize, buttonSize));
    }
    if (auto caption = buttons[column].second.lock()) {
      caption->setFrame(Rect::make(x - 60, buttonTop + buttonSize + 8, 120, kCaptionHeight));
    }
  }

  if (auto pad = views.pad.lock()) {
    const auto padSize = pad->bounds().size;
    const double padCenterY = std::max(
        size.height * 0.56, callerTop + kCallerHeight + kStatusHeight + padSize.height / 2);
    pad->setFrame(Rect::make(centerX - padSize.width / 2, padCenterY - padSize.height / 2,
                             padSize.width, padSize.height));
  }
  if (auto anchor = views.anchorCenter.lock()) {
    anchor->setFrame(Rect::make(centerX, 0, 0, size.height));
  }
  if (auto annotation = views.annotation.lock()) {
    // Sized to its text, so the quit hint's dark box holds all of it (its line feeds pad
    // the box above and below), in the middle of the screen.
    const auto text = annotation->sizeThatFits({kAnnotationWidth, size.height});
    const double width = std::min(text.width + 2 * kAnnotationPadding, size.width);
    annotation->setFrame(Rect::make(centerX - width / 2, size.height / 2 - text.height / 2, width,
                                    text.height));
  }
}

}  // namespace

void QBCallVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallVCScene>(storyboard);
}

std::shared_ptr<QBCallDefaultVC> QBCallVCScene::build(Controls controls) {
  auto controller = std::make_shared<QBCallDefaultVC>();
  auto root = kit::make<kit::View>(kit::Screen::main().bounds());
  root->setName("QBCallVC");
  root->setAutoresizingMask(kit::AutoresizingMask::fill());

  const Color white = Color::whiteColor();
  auto service = makeServiceIcon();
  auto caller = makeLabel("labelCaller", Font::system(35, FontWeight::regular), white);
  caller->setMinimumScaleFactor(0.5);
  auto status = makeLabel("labelStatus", Font::system(19), white.withAlpha(0.75));

  auto additional = kit::make<kit::View>();
  additional->setName("viewAdditionalPad");
  auto remindGlyph = makeGlyph("imageViewRemindMe", "ic_alarm");
  auto messageGlyph = makeGlyph("imageViewMessage", "ic_message");
  auto remindMe = makeLabel("labelRemindMe", Font::system(15), white);
  auto message = makeLabel("labelMessage", Font::system(15), white);
  for (const auto& view :
       {std::shared_ptr<kit::View>(remindGlyph), std::shared_ptr<kit::View>(messageGlyph),
        std::shared_ptr<kit::View>(remindMe), std::shared_ptr<kit::View>(message)}) {
    additional->addSubview(view);
  }

  const auto padSize = CallPadLayout::padSize();
  auto pad = CallPadLayout::makePad(Rect::make(0, 0, padSize.width, padSize.height));
  auto slide = CallPadLayout::makeSlidePanel(Rect::make(0, 0, kSlideMaxWidth, kSlideHeight));

  auto cancel = makeRoundButton("buttonCancel", "ic_hang");
  auto answer = makeRoundButton("buttonAnswer", "ic_phone");
  auto cancelCaption = makeLabel("labelCancel", Font::system(15), white);
  auto acceptCaption = makeLabel("labelAccept", Font::system(15), white);
  const bool showsButtons = controls == Controls::buttons;
  slide->setHidden(showsButtons);
  for (const auto& view :
       {std::shared_ptr<kit::View>(cancel), std::shared_ptr<kit::View>(answer),
        std::shared_ptr<kit::View>(cancelCaption), std::shared_ptr<kit::View>(acceptCaption)}) {
    view->setHidden(!showsButtons);
  }
  cancel->addAction(kit::ControlEvent::touchUpInside,
                    [weak = std::weak_ptr<QBCallVC>(controller)](kit::Control&) {
                      if (auto screen = weak.lock()) screen->onButtonCancel();
                    });
  answer->addAction(kit::ControlEvent::touchUpInside,
                    [weak = std::weak_ptr<QBCallVC>(controller)](kit::Control&) {
                      if (auto screen = weak.lock()) screen->onButtonAnswer();
                    });

  auto anchor = kit::make<kit::View>();
  anchor->setName("viewAnchorCenter");
  anchor->setUserInteractionEnabled(false);
  auto annotation = makeLabel("labelAnnotation", Font::system(17), white);
  annotation->setNumberOfLines(2);

  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           service, caller, status, additional, pad, slide, cancel, answer, cancelCaption,
           acceptCaption, anchor, annotation}) {
    root->addSubview(view);
  }

  auto layout = std::make_shared<CallLayout>(
      CallLayout{std::make_shared<kit::LayoutConstraint>(root, 96),
                 std::make_shared<kit::LayoutConstraint>(root, 56),
                 std::make_shared<kit::LayoutConstraint>(root, 40),
                 std::make_shared<kit::LayoutConstraint>(root, kAnswerButtonSize),
                 std::make_shared<kit::LayoutConstraint>(root, 0)});
  CallViews views{service,       caller,       status,     remindMe, message, cancelCaption,
                  acceptCaption, annotation,   additional, pad,      slide,   anchor,
                  remindGlyph,   messageGlyph, cancel,     answer};
  root->setLayoutHandler([layout, views](kit::View& view) { layOut(view, *layout, views); });
  root->layoutIfNeeded();
  CallPadLayout::awake(*pad);
  slide->awakeFromNib();

  controller->labelCaller = caller;
  controller->labelStatus = status;
  controller->imageViewService = service;
  controller->viewAdditionalPad = additional;
  controller->viewPad = pad;
  controller->viewSlide = slide;
  controller->labelRemindMe = remindMe;
  controller->labelMessage = message;
  controller->buttonCancel = cancel;
  controller->buttonAnswer = answer;
  controller->labelCancel = cancelCaption;
  controller->labelAccept = acceptCaption;
  controller->constraintLabelStatusLeft = layout->labelStatusLeft;
  controller->constraintButtonCancelSize = layout->buttonCancelSize;
  controller->viewAnchorCenter = anchor;
  controller->labelAnnotation = annotation;
  controller->setView(root);
  return controller;
}
