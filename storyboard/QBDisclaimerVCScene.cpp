/*
 * Builds the disclaimer screen: a white root holding one non-editable text view, which is also the
 * controller's textView outlet.
 */
#include "storyboard/QBDisclaimerVCScene.h"

#include "storyboard/SceneKit.h"
#include "storyboard/SceneRegistration.h"

void QBDisclaimerVCScene::registerIn(kit::Storyboard& storyboard) {
  registerBuiltScene<QBDisclaimerVCScene>(storyboard);
}

std::shared_ptr<QBDisclaimerVC> QBDisclaimerVCScene::build() {
  auto controller = std::make_shared<QBDisclaimerVC>();
  auto root = scene::root(kIdentifier);
  root->setBackgroundColor(kit::Color::whiteColor());
  auto text = scene::named<kit::TextView>("textView");
  text->setFont(kit::Font::system(15));
  text->setTextColor(kit::Color::black());
  text->setEditable(false);
  root->addSubview(text);
  // Runs on each layout of the root and stretches the text view to the root's bounds, so it keeps
  // filling the page when the root changes size.
  root->setLayoutHandler([text](kit::View& view) { text->setFrame(view.bounds()); });
  controller->textView = text;
  scene::finish(*controller, root, kIdentifier);
  return controller;
}
