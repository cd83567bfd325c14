/*
 * Builds the default call screen in code, with hooks for themed screens. assemble runs the steps
 * in order: makeViews creates each view and layout constraint, addToRoot adds them to the root,
 * the root's layout handler calls layOut on every pass, and wireActions and wireOutlets connect
 * them to the controller. A Theme steps in after the views are made (restyle), after they are
 * added (addViews), after each default layout pass (layOut) and after the default outlets are
 * wired (the wiring callback). layOut reads each constraint's constant() as a plain number.
 */
#include "storyboard/QBCallVCScene.h"

#include <algorithm>
#include <utility>

#include "storyboard/CallPadLayout.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

using kit::Color;
using kit::Font;
using kit::FontWeight;
using kit::Size;
using Views = QBCallVCScene::Views;

// Sizes of the phone's own incoming call screen, in points.
constexpr double kServiceIconSize = 24;
constexpr double kServiceIconGap = 10;  // between the icon and the caller's name
constexpr double kCallerHeight = 44;
constexpr double kStatusGap = 2;
constexpr double kStatusHeight = 24;
constexpr double kSideMargin = 24;
constexpr double kSlideHeight = 75;
constexpr double kSlideMaxWidth = 300;
constexpr double kSlideSideMargin = 45;
constexpr double kAdditionalRowHeight = 64;
constexpr double kGlyphSize = 28;
constexpr double kGlyphTop = 4;
constexpr double kActionShift = 12;  // the two actions sit a little towards the middle
constexpr double kActionCaptionWidth = 140;
constexpr double kAnswerButtonSize = 75;
constexpr double kAnswerButtonInset = 22;  // around the handset in the round buttons
constexpr double kButtonRise = 10;         // above the slide panel's middle
constexpr double kButtonCaptionWidth = 120;
constexpr double kCaptionGap = 8;
constexpr double kCaptionHeight = 20;
constexpr double kPadCentreFraction = 0.56;  // of the screen's height, at the least
constexpr double kAnnotationWidth = 280;     // the hints wrap at this width
constexpr double kAnnotationPadding = 20;    // left and right of the text in the quit hint's box

/// The layout constants' starting values.
constexpr double kCallerTop = 96;
constexpr double kSlideBottom = 56;
constexpr double kAdditionalBottom = 40;

// Makes every view under its outlet's name, plus the five layout constraints with their starting
// values; nothing is placed yet.
Views makeViews(const std::shared_ptr<kit::View>& root, QBCallVCScene::Controls controls) {
  const Color white = Color::whiteColor();
  Views v;
  v.imageViewService = scene::glyph("imageViewService", "ic_phone");
  // The green rounded square with a handset: a generic "phone call" mark.
  v.imageViewService->setBackgroundColor(Color::systemGreen());
  v.imageViewService->setClipsToBounds(true);
  v.labelCaller = scene::label("labelCaller", Font::system(35, FontWeight::regular), white);
  v.labelCaller->setMinimumScaleFactor(0.5);
  v.labelStatus = scene::label("labelStatus", Font::system(19), white.withAlpha(0.75));

  v.viewAdditionalPad = scene::named("viewAdditionalPad");
  v.imageViewRemindMe = scene::glyph("imageViewRemindMe", "ic_alarm");
  v.imageViewMessage = scene::glyph("imageViewMessage", "ic_message");
  v.labelRemindMe = scene::label("labelRemindMe", Font::system(15), white);
  v.labelMessage = scene::label("labelMessage", Font::system(15), white);
  scene::addSubviews(*v.viewAdditionalPad,
                     {v.imageViewRemindMe, v.imageViewMessage, v.labelRemindMe, v.labelMessage});

  // layOut centres the pad at its current bounds, so the size given here is the size it keeps
  // unless something resizes it.
  const auto padSize = CallPadLayout::padSize();
  v.viewPad = CallPadLayout::makePad(kit::Rect::make(0, 0, padSize.width, padSize.height));
  v.viewSlide = CallPadLayout::makeSlidePanel(kit::Rect::make(0, 0, kSlideMaxWidth, kSlideHeight));

  v.buttonCancel =
      scene::roundButton("buttonCancel", "ic_hang", kAnswerButtonSize, kAnswerButtonInset);
  v.buttonAnswer =
      scene::roundButton("buttonAnswer", "ic_phone", kAnswerButtonSize, kAnswerButtonInset);
  v.labelCancel = scene::label("labelCancel", Font::system(15), white);
  v.labelAccept = scene::label("labelAccept", Font::system(15), white);
  // With buttons, the slide panel is hidden and both round buttons and their captions are shown;
  // with slider, the reverse. The hidden kind is still made, so its outlets can always be wired.
  const bool showsButtons = controls == QBCallVCScene::Controls::buttons;
  v.viewSlide->setHidden(showsButtons);
  for (const auto& view : std::initializer_list<std::shared_ptr<kit::View>>{
           v.buttonCancel, v.buttonAnswer, v.labelCancel, v.labelAccept}) {
    view->setHidden(!showsButtons);
  }

  v.viewAnchorCenter = scene::named("viewAnchorCenter");
  v.viewAnchorCenter->setUserInteractionEnabled(false);
  v.labelAnnotation = scene::label("labelAnnotation", Font::system(17), white);

  // Views, which holds the constraints, is owned by the root's layout handler, so the constraints
  // get only a weak reference to the root to avoid a cycle.
  const std::weak_ptr<kit::View> owner = root;
  v.callerTop = std::make_shared<kit::LayoutConstraint>(owner, kCallerTop);
  v.slideBottom = std::make_shared<kit::LayoutConstraint>(owner, kSlideBottom);
  v.additionalBottom = std::make_shared<kit::LayoutConstraint>(owner, kAdditionalBottom);
  v.buttonCancelSize = std::make_shared<kit::LayoutConstraint>(owner, kAnswerButtonSize);
  v.labelStatusLeft = std::make_shared<kit::LayoutConstraint>(owner, 0);
  return v;
}

void addToRoot(kit::View& root, const Views& v) {
  scene::addSubviews(root, {v.imageViewService, v.labelCaller, v.labelStatus, v.viewAdditionalPad,
                            v.viewPad, v.viewSlide, v.buttonCancel, v.buttonAnswer, v.labelCancel,
                            v.labelAccept, v.viewAnchorCenter, v.labelAnnotation});
}

/// The caller block under the safe area's top: the service icon, the name, the label line.
double placeCaller(const Views& v, double centreX, double width, double top) {
  // The icon starts one icon and one gap above top, so the name begins at top: with top 140 the
  // icon starts at 106 and the name at 106 + 24 + 10 = 140.
  const double iconTop = top - kServiceIconSize - kServiceIconGap;
  scene::stackCentred(centreX, iconTop, kServiceIconGap,
                      {{*v.imageViewService, {kServiceIconSize, kServiceIconSize}},
                       {*v.labelCaller, {width - 2 * kSideMargin, kCallerHeight}}});
  // Moving the left edge by the constraint also narrows the label, so its right edge stays at
  // width − 24.
  const double left = kSideMargin + v.labelStatusLeft->constant();
  v.labelStatus->setFrame(kit::Rect::make(left, top + kCallerHeight + kStatusGap,
                                          width - left - kSideMargin, kStatusHeight));
  return top;
}

/// The reminder and message actions over the two halves of the slide panel.
void placeActions(const Views& v, kit::View& root, double rowTop) {
  v.viewAdditionalPad->setFrame(scene::fullWidth(root, rowTop, kAdditionalRowHeight));
  const double quarter = root.bounds().width() / 4;
  const std::pair<kit::View*, kit::View*> actions[] = {
      {v.imageViewRemindMe.get(), v.labelRemindMe.get()},
      {v.imageViewMessage.get(), v.labelMessage.get()}};
  // Column 0 sits at a quarter of the width pushed 12 right, column 1 at three quarters pushed 12
  // left: on a 390-point screen, 109.5 and 280.5.
  for (std::size_t column = 0; column < 2; ++column) {
    const double x =
        quarter * (1 + 2 * static_cast<double>(column)) + (column ? -kActionShift : kActionShift);
    // The action views are subviews of viewAdditionalPad, so this top is in the row's own
    // coordinates; the row spans the full width, so the x values still match.
    scene::stackCentred(x, kGlyphTop, kCaptionGap,
                        {{*actions[column].first, {kGlyphSize, kGlyphSize}},
                         {*actions[column].second, {kActionCaptionWidth, kCaptionHeight}}});
  }
}

/// Decline and answer, left and right at the slide panel's height, captioned.
void placeAnswerButtons(const Views& v, double width, double slideTop) {
  const double side = v.buttonCancelSize->constant();
  // Centred on the panel's middle, then raised: with side 75 and slideTop 679, top = 679 + 37.5 −
  // 37.5 − 10 = 669.
  const double top = slideTop + kSlideHeight / 2 - side / 2 - kButtonRise;
  // Button centres sit a fifth of the width in from each side: 78 and 312 on a 390-point screen.
  const double inset = width * 0.2;
  const std::pair<kit::View*, kit::View*> buttons[] = {{v.buttonCancel.get(), v.labelCancel.get()},
                                                       {v.buttonAnswer.get(), v.labelAccept.get()}};
  for (std::size_t column = 0; column < 2; ++column) {
    const double x = column ? width - inset : inset;
    scene::stackCentred(x, top, kCaptionGap,
                        {{*buttons[column].first, {side, side}},
                         {*buttons[column].second, {kButtonCaptionWidth, kCaptionHeight}}});
  }
}

void layOut(kit::View& root, const Views& v) {
  const auto size = root.bounds().size;
  const auto safe = scene::safeArea(root);
  const double centreX = size.width / 2;

  const double callerTop = placeCaller(v, centreX, size.width, safe.top + v.callerTop->constant());

  const double slideWidth = std::min(kSlideMaxWidth, size.width - 2 * kSlideSideMargin);
  // Measured up from the bottom: height 844, safe bottom 34 and the default 56 give 844 − 34 − 56
  // − 75 = 679.
  const double slideTop = size.height - safe.bottom - v.slideBottom->constant() - kSlideHeight;
  v.viewSlide->setFrame(scene::centredAt(centreX, slideTop, {slideWidth, kSlideHeight}));
  // The action row ends additionalBottom above the panel: 679 − 40 − 64 = 575 for its top.
  placeActions(v, root, slideTop - v.additionalBottom->constant() - kAdditionalRowHeight);
  placeAnswerButtons(v, size.width, slideTop);

  // The pad sits a little below the middle, and always below the caller block.
  const Size padSize = v.viewPad->bounds().size;
  // On an 844-point screen the first term is 472.64; the second wins only when the caller block
  // reaches further down.
  const double padCentreY =
      std::max(size.height * kPadCentreFraction,
               callerTop + kCallerHeight + kStatusHeight + padSize.height / 2);
  v.viewPad->setFrame(scene::centred({centreX, padCentreY}, padSize));
  v.viewAnchorCenter->setFrame(kit::Rect::make(centreX, 0, 0, size.height));

  // Sized to its text, so the quit hint's dark box holds all of it (its line feeds pad
  // the box above and below), in the middle of the screen.
  const auto text = v.labelAnnotation->sizeThatFits({kAnnotationWidth, size.height});
  const double width = std::min(text.width + 2 * kAnnotationPadding, size.width);
  v.labelAnnotation->setFrame(scene::centred({centreX, size.height / 2}, {width, text.height}));
}

// The handlers hold the screen weakly: a button does not keep its controller alive, and a tap
// after the controller is gone does nothing.
void wireActions(const Views& v, const std::shared_ptr<QBCallVC>& screen) {
  const std::weak_ptr<QBCallVC> weak = screen;
  v.buttonCancel->addAction(kit::ControlEvent::touchUpInside, [weak](kit::Control&) {
    if (auto self = weak.lock()) self->onButtonCancel();
  });
  v.buttonAnswer->addAction(kit::ControlEvent::touchUpInside, [weak](kit::Control&) {
    if (auto self = weak.lock()) self->onButtonAnswer();
  });
}

void wireOutlets(QBCallVC& screen, const Views& v) {
  screen.imageViewService = v.imageViewService;
  screen.labelCaller = v.labelCaller;
  screen.labelStatus = v.labelStatus;
  screen.viewAdditionalPad = v.viewAdditionalPad;
  screen.labelRemindMe = v.labelRemindMe;
  screen.labelMessage = v.labelMessage;
  screen.viewPad = v.viewPad;
  screen.viewSlide = v.viewSlide;
  screen.buttonCancel = v.buttonCancel;
  screen.buttonAnswer = v.buttonAnswer;
  screen.labelCancel = v.labelCancel;
  screen.labelAccept = v.labelAccept;
  screen.viewAnchorCenter = v.viewAnchorCenter;
  screen.labelAnnotation = v.labelAnnotation;
  screen.constraintLabelStatusLeft = v.labelStatusLeft;
  screen.constraintButtonCancelSize = v.buttonCancelSize;
}

}  // namespace

void QBCallVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBCallVCScene>(storyboard);
}

std::shared_ptr<QBCallDefaultVC> QBCallVCScene::build(Controls controls) {
  return buildFor<QBCallDefaultVC>(kIdentifier, controls);
}

// Actions are wired after restyle and addViews, so a button a theme replaced still gets them.
void QBCallVCScene::assemble(const std::shared_ptr<QBCallVC>& screen, const std::string& identifier,
                             const Theme& theme, const std::function<void()>& wireTheme) {
  auto root = scene::root(identifier);
  root->setAutoresizingMask(kit::AutoresizingMask::fill());
  auto views = std::make_shared<Views>(makeViews(root, theme.controls));
  if (theme.restyle) theme.restyle(*views);
  addToRoot(*root, *views);
  if (theme.addViews) theme.addViews(*root, *views);
  wireActions(*views, screen);
  // The root owns the handler and, through it, the views' description; the views never
  // point back at the root, so nothing keeps the scene alive but the controller.
  root->setLayoutHandler(
      [views = std::shared_ptr<const Views>(views), themeLayout = theme.layOut](kit::View& view) {
        layOut(view, *views);
        if (themeLayout) themeLayout(view, *views);
      });
  root->layoutIfNeeded();
  wireOutlets(*screen, *views);
  // Runs the theme's wiring after the default outlets and before finish, so finish sees both sets
  // wired.
  wireTheme();
  scene::finish(*screen, root, identifier);
}
