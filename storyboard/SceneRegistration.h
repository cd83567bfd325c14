#pragma once
// Registers a scene whose class builds its controller with `Scene::build()` under
// `Scene::kIdentifier`; the controller learns the storyboard it came from, so that it can
// instantiate the scenes it opens.

#include <memory>

#include "kit/ui/Storyboard.h"

template <class Scene>
void registerBuiltScene(kit::Storyboard& storyboard) {
  storyboard.registerScene(Scene::kIdentifier, [](kit::Storyboard& board) {
    auto controller = Scene::build();
    controller->setStoryboard(&board);
    return std::shared_ptr<kit::ViewController>(controller);
  });
}
