/*
 * Builds the text editing screen: a white root holding one 17-point text view with a 12-point text
 * inset on every side, which is also the controller's textField outlet.
 */
#include "storyboard/QBTextViewVCScene.h"

#include "kit/ui/Screen.h"
#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

namespace {

constexpr kit::EdgeInsets kTextInsets{12, 12, 12, 12};

}  // namespace

void QBTextViewVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBTextViewVCScene>(storyboard);
}

std::shared_ptr<QBTextViewVC> QBTextViewVCScene::build() {
  auto controller = std::make_shared<QBTextViewVC>();
  auto root = scene::root(kIdentifier);
  root->setBackgroundColor(kit::Color::whiteColor());
  auto text = scene::named<kit::TextView>("textField");
  text->setFont(kit::Font::system(17));
  text->setTextContainerInset(kTextInsets);
  root->addSubview(text);
  // On each layout, the text view is stretched to the root's bounds.
  root->setLayoutHandler([text](kit::View& view) { text->setFrame(view.bounds()); });
  controller->textField = text;
  scene::finish(*controller, root, kIdentifier);
  return controller;
}
